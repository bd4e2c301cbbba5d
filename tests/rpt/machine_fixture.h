// DVANRPT on the whole PC: drive C on a host directory of its own, the real command
// interpreter, DVANRPT registered with the DOS, keys on the timeline and the screen read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/machine.h"
#include "rpt/setup/program.h"

namespace rpt::testing {

class MachineFixture : public ::testing::Test {
  protected:
    MachineFixture()
        : root_(std::filesystem::temp_directory_path() /
                ("dvanrpt-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        machine_.dos().drives().map('C', root_);
        machine_.dos().drives().set_current(2);
        RegisterDvanrpt(machine_.dos(), shell_);
    }
    ~MachineFixture() override { std::filesystem::remove_all(root_); }

    std::string Read(const char* name) {
        std::ifstream in(root_ / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    // Screen row 1-25 without its trailing blanks.
    std::string Shown(int row) {
        std::string text = machine_.screen().row_text(row - 1);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    void At(uint64_t tick, std::function<void(platform::Machine&)> action) {
        machine_.timeline().at(tick, std::move(action));
    }
    void Keys(uint64_t tick, std::vector<const char*> chords) {
        At(tick, [chords](platform::Machine& m) {
            for (const char* chord : chords)
                m.keyboard().tap(chord);
        });
    }

    std::filesystem::path root_;
    platform::Machine machine_;
    platform::Shell shell_{machine_};
};

}  // namespace rpt::testing
