/*
 * Gets a connection's starting minute from its first leg, testing for no legs before front() is
 * called.
 */
#include "search_job.h"

#include "conn.h"

namespace vemo {

int FirstDepartureMinute(CConn const& conn) {
  return conn.legs.empty() ? -1 : conn.legs.front().leg.departure;
}

}  // namespace vemo
