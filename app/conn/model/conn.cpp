#include "conn/model/conn.h"
