// How DVANRPT stops: a run-time error carries its number up to the program's entry, which
// shows its text and ends the program through DOS; a program end unwinds to the entry too
// when no DOS takes it (a routine run on its own in a test).
#pragma once

#include <stdexcept>
#include <string>

namespace rpt {

// A failed operation that the program lets stop it, with its run-time error number
// (53 file not found, 61 disk full, ...).
class RunError : public std::runtime_error {
  public:
    explicit RunError(int number)
        : std::runtime_error("run-time error " + std::to_string(number)), number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

// The program asked DOS to end it and DOS returned: there is no DOS under it.
class ProgramEnded : public std::runtime_error {
  public:
    explicit ProgramEnded(int status)
        : std::runtime_error("program ended with status " + std::to_string(status)),
          status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

}  // namespace rpt
