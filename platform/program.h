// How a DOS program is a C++ class: registered by name with the machine's DOS, created by
// EXEC in its own memory block, run on the host stack, and ended by an exception that unwinds
// to the EXEC that started it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Machine;

// How a program ended, as function 4Dh reports it in AH.
enum class Termination : uint8_t { Normal = 0, CtrlC = 1, CriticalError = 2, Resident = 3 };

// Thrown by the DOS (INT 20h, functions 4Ch and 31h, Ctrl-C, Abort on a critical error) and
// caught by the EXEC that started the running program. It is no std::exception, so a
// program's own handlers for errors cannot swallow the end of the program.
struct ProgramEnd {
    Termination how = Termination::Normal;
    uint8_t code = 0;
    uint16_t keep_paragraphs = 0;  // function 31h: the paragraphs that stay resident
};

// What a running program knows about itself. Its memory block starts with its program
// segment prefix (256 bytes: command tail at 80h, environment segment at 2Ch, handles at 18h)
// and goes on with the paragraphs it declared for its code and data.
class Process {
  public:
    static constexpr uint16_t kPspParagraphs = 0x10;

    Process(Machine& machine, uint16_t psp, uint16_t paragraphs)
        : machine_(machine), psp_(psp), paragraphs_(paragraphs) {}

    Machine& machine() const { return machine_; }
    uint16_t psp() const { return psp_; }
    // The first paragraph after the PSP, where the program places its segments.
    uint16_t image() const { return static_cast<uint16_t>(psp_ + kPspParagraphs); }
    // The block's size at the start, PSP included.
    uint16_t paragraphs() const { return paragraphs_; }
    // The command tail as it lies at PSP:81h (usually with its leading blank).
    std::string command_tail() const;
    uint16_t environment() const;

  private:
    Machine& machine_;
    uint16_t psp_;
    uint16_t paragraphs_;
};

class Program {
  public:
    virtual ~Program() = default;
    // The program's entry. Returning ends the program with that exit code, as function 4Ch
    // does; a std::exception that escapes is a run-time error that ends it too. A program
    // that stays resident (function 31h) lives on until its memory block is released.
    virtual int run(Process& self) = 0;
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Machine&)>;

// A program made of one function, for small tools and tests.
class FunctionProgram : public Program {
  public:
    explicit FunctionProgram(std::function<int(Process&)> body) : body_(std::move(body)) {}
    int run(Process& self) override { return body_(self); }

  private:
    std::function<int(Process&)> body_;
};

}  // namespace platform
