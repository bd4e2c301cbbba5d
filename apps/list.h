// LIST: a full-screen viewer for a text file. Arrows move a line or a column, PgUp and PgDn a
// screen, Home and End to the top and the bottom, Esc leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_client.h"
#include "platform/program.h"

namespace apps {

class ListViewer : public platform::Program {
  public:
    static constexpr uint16_t kImageParagraphs = 0x0410;

    explicit ListViewer(platform::Machine& machine) : machine_(machine) {}
    int run(platform::Process& self) override;

  private:
    void index_lines(uint16_t handle);
    std::string line_text(uint16_t handle, size_t line);
    void draw(uint16_t handle);
    void put_row(int row, const std::string& text, uint8_t attribute);
    uint16_t read_key();

    platform::Machine& machine_;
    std::unique_ptr<platform::DosClient> dos_;
    std::string name_;
    std::vector<uint32_t> starts_;  // where each line begins; one more entry for the end
    size_t top_ = 0;
    size_t left_ = 0;
};

}  // namespace apps
