// Processes: registered programs, EXEC with its environment copy and program segment
// prefix, the end of a program (normal, Ctrl-C, critical error, resident) and the host's way
// to run a program by name.
#include <algorithm>

#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr std::size_t kMaxEnvironmentBytes = 0x8000;
constexpr uint16_t kEnvironmentStrings = 1;  // the word before the program's own path
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kRunTimeErrorCode = 0xFF;

std::string upper(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The program's name in a file name: without drive, directory and a .COM or .EXE extension.
// Empty when the extension is another one.
std::string program_key(std::string_view file_name) {
    std::size_t slash = file_name.find_last_of("\\/:");
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    std::string name = upper(file_name);
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return name;
    std::string extension = name.substr(dot + 1);
    if (extension != "COM" && extension != "EXE") return {};
    return name.substr(0, dot);
}

}  // namespace

std::string Process::command_tail() const {
    const Memory& mem = machine_.memory();
    uint8_t length = std::min<uint8_t>(mem.peek8(psp_, psp::CommandTail), psp::kMaxTail + 1);
    std::string tail;
    for (uint16_t i = 0; i < length; ++i)
        tail.push_back(
            static_cast<char>(mem.peek8(psp_, static_cast<uint16_t>(psp::CommandTail + 1 + i))));
    return tail;
}

uint16_t Process::environment() const {
    return machine_.memory().peek16(psp_, psp::Environment);
}

void Dos::register_program(std::string name, uint16_t image_paragraphs, ProgramFactory create) {
    programs_[program_key(name)] = {image_paragraphs, std::move(create)};
}

const Dos::ProgramImage* Dos::find_program(std::string_view file_name) const {
    std::string key = program_key(file_name);
    auto it = programs_.find(key);
    return key.empty() || it == programs_.end() ? nullptr : &it->second;
}

bool Dos::has_program(std::string_view file_name) const {
    return find_program(file_name) != nullptr;
}

RunResult Dos::run(std::string_view name, std::string_view tail) {
    RunResult result = execute(name, tail.substr(0, psp::kMaxTail), 0, {}, {});
    destroy_retired();
    return result;
}

void Dos::destroy_retired() {
    retired_.clear();
}

void Dos::exec(Regs& r) {
    if (r.al() != 0x00) {  // AL=00h load and run; loading alone and overlays are not offered
        r.ax = dos_error::InvalidFunction;
        r.set_cf(true);
        return;
    }
    Memory& mem = machine_.memory();
    std::string name = mem.string_at({r.ds, r.dx}, Drives::kMaxPath);
    // The parameter block: environment segment, command tail, first and second FCB.
    FarPtr block{r.es, r.bx};
    uint16_t environment = mem.peek16(block);
    FarPtr tail_at{mem.peek16(block + 4), mem.peek16(block + 2)};
    FarPtr fcb1{mem.peek16(block + 8), mem.peek16(block + 6)};
    FarPtr fcb2{mem.peek16(block + 12), mem.peek16(block + 10)};
    std::string tail;
    uint8_t length = std::min<uint8_t>(mem.peek8(tail_at), psp::kMaxTail);
    for (uint16_t i = 1; i <= length; ++i)
        tail.push_back(static_cast<char>(mem.peek8(tail_at + i)));

    // The child runs outside this call: DOS is not busy on its behalf.
    uint8_t in_dos_here = in_dos();
    set_in_dos(static_cast<uint8_t>(in_dos_here - 1));
    RunResult result = execute(name, tail, environment, fcb1, fcb2);
    set_in_dos(in_dos_here);
    destroy_retired();
    if (result.error) {
        r.ax = result.error;
        r.set_cf(true);
    }
}

DosResult<uint16_t> Dos::copy_environment(uint16_t source, const std::string& program_path) {
    Memory& mem = machine_.memory();
    // The strings end with an empty one: the first NUL that follows a NUL, or a NUL at 0.
    std::size_t strings = 0;
    while (true) {
        if (strings >= kMaxEnvironmentBytes) return {dos_error::BadEnvironment};
        uint16_t at = static_cast<uint16_t>(strings);
        if (mem.peek8(source, at) == 0 &&
            (strings == 0 || mem.peek8(source, static_cast<uint16_t>(at - 1)) == 0))
            break;
        ++strings;
    }
    ++strings;
    std::size_t bytes = strings + 2 + program_path.size() + 1;
    auto block = allocate(static_cast<uint16_t>((bytes + 15) / 16), current_psp_);
    if (block.error) return {dos_error::InsufficientMemory};
    uint16_t target = block.value;
    for (uint16_t i = 0; i < strings; ++i)
        mem.poke8(target, i, mem.peek8(source, i));
    uint16_t at = static_cast<uint16_t>(strings);
    mem.poke16(target, at, kEnvironmentStrings);
    at = static_cast<uint16_t>(at + 2);
    for (char c : program_path)
        mem.poke8(target, at++, static_cast<uint8_t>(c));
    mem.poke8(target, at, 0);
    return {0, target};
}

void Dos::build_psp(uint16_t psp_segment, uint16_t paragraphs, uint16_t parent,
                    uint16_t environment, std::string_view tail, FarPtr fcb1, FarPtr fcb2) {
    Memory& mem = machine_.memory();
    Interrupts& ints = machine_.interrupts();
    mem.fill({psp_segment, 0}, psp::kBytes, 0);
    mem.poke8(psp_segment, psp::Int20, 0xCD);
    mem.poke8(psp_segment, psp::Int20 + 1, 0x20);
    mem.poke16(psp_segment, psp::MemoryTop, static_cast<uint16_t>(psp_segment + paragraphs));
    // The vectors an ending program gives back to its parent.
    auto keep = [&](uint16_t offset, uint8_t vector) {
        FarPtr v = ints.vector(vector);
        mem.poke16(psp_segment, offset, v.offset);
        mem.poke16(psp_segment, static_cast<uint16_t>(offset + 2), v.segment);
    };
    keep(psp::TerminateAddress, 0x22);
    keep(psp::BreakAddress, 0x23);
    keep(psp::CriticalErrorAddress, 0x24);
    mem.poke16(psp_segment, psp::Parent, parent);
    mem.fill({psp_segment, psp::Handles}, psp::kHandleCount, FileServices::kUnusedHandle);
    mem.poke16(psp_segment, psp::Environment, environment);
    mem.poke16(psp_segment, psp::HandleCount, psp::kHandleCount);
    mem.poke16(psp_segment, psp::HandleTable, psp::Handles);
    mem.poke16(psp_segment, psp::HandleTable + 2, psp_segment);
    mem.poke8(psp_segment, psp::DosCall, 0xCD);  // INT 21h; RETF
    mem.poke8(psp_segment, psp::DosCall + 1, 0x21);
    mem.poke8(psp_segment, psp::DosCall + 2, 0xCB);
    // File control blocks: the caller's, or empty ones (default drive, blank name).
    for (auto [offset, from] : {std::pair{psp::Fcb1, fcb1}, std::pair{psp::Fcb2, fcb2}}) {
        mem.fill({psp_segment, static_cast<uint16_t>(offset + 1)}, 11, ' ');
        if (from == FarPtr{}) continue;
        for (uint16_t i = 0; i < psp::kFcbBytes; ++i)
            mem.poke8(psp_segment, static_cast<uint16_t>(offset + i), mem.peek8(from + i));
    }
    uint8_t length = static_cast<uint8_t>(std::min<std::size_t>(tail.size(), psp::kMaxTail));
    mem.poke8(psp_segment, psp::CommandTail, length);
    for (uint16_t i = 0; i < length; ++i)
        mem.poke8(psp_segment, static_cast<uint16_t>(psp::CommandTail + 1 + i),
                  static_cast<uint8_t>(tail[i]));
    mem.poke8(psp_segment, static_cast<uint16_t>(psp::CommandTail + 1 + length), kReturn);
}

RunResult Dos::execute(std::string_view name, std::string_view tail, uint16_t environment,
                       FarPtr fcb1, FarPtr fcb2) {
    const ProgramImage* image = find_program(name);
    if (!image) return {dos_error::FileNotFound};
    const uint16_t parent = current_psp_;
    const uint32_t paragraphs = uint32_t{Process::kPspParagraphs} + image->paragraphs;
    if (paragraphs > 0xFFFF) return {dos_error::InsufficientMemory};

    // The program's full name follows its environment, as DOS 3 puts it there.
    std::string path = upper(name);
    if (path.substr(path.find_last_of("\\/:") + 1).find('.') == std::string::npos) path += ".EXE";
    if (auto parsed = drives().parse(path); parsed.error == 0) path = parsed.value.text();

    auto env = copy_environment(
        environment ? environment : machine_.memory().peek16(parent, psp::Environment), path);
    if (env.error) return {env.error};
    auto block = allocate(static_cast<uint16_t>(paragraphs), parent);
    if (block.error) {
        release_block(env.value);
        return {dos_error::InsufficientMemory};
    }
    const uint16_t child = block.value;
    set_owner(env.value, child);
    set_owner(child, child);
    build_psp(child, static_cast<uint16_t>(paragraphs), parent, env.value, tail, fcb1, fcb2);
    files_.inherit_handles(parent, child);

    const FarPtr parent_dta = dta_;
    current_psp_ = child;
    dta_ = {child, psp::CommandTail};
    ++running_;
    std::unique_ptr<Program> program;
    auto finish = [&](const ProgramEnd& end) {
        --running_;
        end_process(child, end);
        current_psp_ = parent;
        dta_ = parent_dta;
        if (end.how == Termination::Resident)
            residents_[child] = std::move(program);
        else
            program.reset();
        last_exit_ = static_cast<uint16_t>(static_cast<uint8_t>(end.how) << 8 | end.code);
        return RunResult{0, end.code, end.how};
    };

    try {
        program = image->create(machine_);
        Process self(machine_, child, static_cast<uint16_t>(paragraphs));
        return finish({Termination::Normal, static_cast<uint8_t>(program->run(self))});
    } catch (const ProgramEnd& end) {
        return finish(end);
    } catch (const MachineStop&) {
        finish({});  // the host ends the run: leave the machine as if the program had ended
        throw;
    } catch (const std::exception& error) {
        // A run-time error of the program ends it, with its message on the console.
        std::string message = std::string("\r\nRun-time error: ") + error.what() + "\r\n";
        for (char c : message)
            console_output(static_cast<uint8_t>(c));
        return finish({Termination::Normal, kRunTimeErrorCode});
    } catch (...) {
        finish({});
        throw;
    }
}

void Dos::end_process(uint16_t psp_segment, const ProgramEnd& end) {
    Memory& mem = machine_.memory();
    Interrupts& ints = machine_.interrupts();
    auto restore = [&](uint16_t offset, uint8_t vector) {
        ints.set_vector(vector, {mem.peek16(psp_segment, static_cast<uint16_t>(offset + 2)),
                                 mem.peek16(psp_segment, offset)});
    };
    restore(psp::TerminateAddress, 0x22);
    restore(psp::BreakAddress, 0x23);
    restore(psp::CriticalErrorAddress, 0x24);
    if (end.how == Termination::Resident) {
        // It keeps its handles and every block it owns; its own block shrinks to what it asked.
        uint16_t keep = std::max(end.keep_paragraphs, mcb::kMinResidentParagraphs);
        auto kept = resize(psp_segment, keep);
        if (kept.error == dos_error::InsufficientMemory) resize(psp_segment, kept.value);
        return;
    }
    files_.close_all(psp_segment);
    release_owned(psp_segment);
    machine_.printer().end_job();
}

}  // namespace platform
