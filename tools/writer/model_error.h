#pragma once
// What every part of the writer throws for a model it cannot write: the
// text names the offending part ("train 3, stop 2: station 17 does not
// exist").
#include <stdexcept>

namespace qo::writer {

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qo::writer
