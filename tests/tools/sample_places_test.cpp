// The places of the sample timetables as a place input offers them, all
// three loaded as ./setup run starts the program.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Qo.h"
#include "text/cp1250.h"
#include "tools/sample_timetable.h"
#include "writer/model_text.h"

namespace qo::test {
namespace {

class SamplePlaces : public SampleTimetable {};

// A town the samples share is one place: the rail and the bus sample name
// it with the same region, so the pop-up and the selection dialog list it
// once and not once per region text.
TEST_F(SamplePlaces, ATownOfSeveralSamplesIsListedOnce) {
  LoadSamples({"rail", "bus", "city"});
  GLOBALSEARCH_REC* entries = nullptr;
  int count = QoGlobalIndex(nullptr, 1, 'C', &entries, nullptr);
  ASSERT_GT(count, 0) << QoPeekError();
  std::map<std::string, int> listed;  // shown name -> entries
  for (int i = 0; i < count; ++i) {
    GLOBALSEARCH_REC const e = entries[i];
    ++listed[QoItemName(e.timetable, e.list, QoGetLangIndex(e.timetable, 'C'), e.item)];
  }
  for (char const* shared : {"Kolín", "Kutná Hora", "Čáslav", "Český Brod", "Velký Osek"})
    EXPECT_EQ(listed[writer::ToCp1250(shared, "town")], 1) << shared;
  for (auto const& [name, times] : listed)
    EXPECT_EQ(times, 1) << Cp1250ToUtf8(name) << " is listed " << times << " times";
}

}  // namespace
}  // namespace qo::test
