// The texts of the run-time error numbers.
#pragma once

#include <string>

namespace rpt {

// The text for error number `number`, or "Unexpected error: n" for a number without one.
std::string ErrorText(int number);

}  // namespace rpt
