// Critical errors: a removable drive that is not ready goes through INT 24h, whose answer
// decides between failing the call, trying again and ending the program.
#include <functional>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

// A program's own critical-error handler: it records what DOS told it and answers as told.
class OwnHandler {
  public:
    // The fields are AH's flags, the drive in AL, the low byte of DI as the error code, the InDOS
    // byte, the byte just before it, and 8 bytes at BP:SI+10.
    struct Seen {
        uint8_t ah, al, code, in_dos, error_mode;
        std::string device;
    };
    OwnHandler(Machine& m, std::function<uint8_t(int call)> answer)
        : machine_(m), answer_(std::move(answer)) {
        // `answer_` receives the 1-based number of the call. seen has already grown when it is
        // asked, so a script can change the drive on a given attempt.
        hook_ = m.interrupts().place(kAt, [this](Regs& r) {
            Memory& mem = machine_.memory();
            FarPtr in_dos = machine_.dos().in_dos_address();
            seen.push_back({r.ah(), r.al(), static_cast<uint8_t>(r.di), mem.peek8(in_dos),
                            mem.peek8(in_dos.segment, in_dos.offset - 1),
                            mem.string_at({r.bp, static_cast<uint16_t>(r.si + 10)}, 8)});
            r.set_al(answer_(static_cast<int>(seen.size())));
        });
        m.interrupts().set_vector(0x24, kAt);
    }
    std::vector<Seen> seen;

  private:
    static constexpr FarPtr kAt{0x8B00, 0x0024};
    Machine& machine_;
    std::function<uint8_t(int)> answer_;
    // The registration is kept as a member, so the hook's placement is held for as long as the
    // handler object lives.
    Interrupts::Registration hook_;
};

constexpr uint8_t kRetry = 1, kAbort = 2, kFail = 3;

class DosCriticalTest : public DosFixture {
  public:
    DosCriticalTest() {
        host_write("a/disk.txt", "on the diskette");
        // Drive A is mapped to its own host directory and then marked not ready, so every disk
        // access in these tests goes through INT 24h until a test makes the drive ready.
        dos.drives().map('A', host("a"), true);
        dos.drives().set_ready('A', false);
    }
};

TEST_F(DosCriticalTest, FailMakesEveryDiskCallReturnNotReady) {
    OwnHandler handler(machine, [](int) { return kFail; });
    struct Case {
        const char* what;
        std::function<Regs(DosCriticalTest&)> call;
        bool writing;
    };
    // Each case calls the handler exactly once. AH bit 7 clear marks a disk, and bits 3–4 allow
    // Fail and Retry. AL 0 is drive A and code 2 is not ready. Function 59h then reports the same
    // error.
    const Case cases[] = {
        {"open", [](auto& t) { return t.open("A:\\DISK.TXT"); }, false},
        {"create", [](auto& t) { return t.create("A:\\NEW.TXT"); }, false},
        {"find first", [](auto& t) { return t.with_path(0x4E00, "A:\\*.*"); }, false},
        {"change directory", [](auto& t) { return t.with_path(0x3B00, "A:\\"); }, false},
        {"delete", [](auto& t) { return t.with_path(0x4100, "A:DISK.TXT"); }, false},
    };
    for (const auto& c : cases) {
        handler.seen.clear();
        Regs r = c.call(*this);
        EXPECT_TRUE(r.cf()) << c.what;
        EXPECT_EQ(r.ax, dos_error::NotReady) << c.what;
        EXPECT_EQ(int21(Regs{.ax = 0x5900}).ax, dos_error::NotReady) << c.what;
        ASSERT_EQ(handler.seen.size(), 1u) << c.what;
        const auto& s = handler.seen[0];
        EXPECT_EQ(s.ah & 0x80, 0) << c.what << ": a disk";
        EXPECT_EQ(s.ah & 0x18, 0x18) << c.what << ": Fail and Retry allowed";
        EXPECT_EQ(s.al, 0) << c.what << ": drive A";
        EXPECT_EQ(s.code, 2) << c.what << ": not ready";
        EXPECT_EQ(s.in_dos, 0) << c.what << ": DOS is not busy while the handler runs";
        EXPECT_EQ(s.error_mode, 1) << c.what << ": the critical-error flag is";
        // Resetting the scratch area keeps each case's strings in the same place instead of
        // letting them pile up.
        reset_scratch();
    }
    EXPECT_EQ(dos.in_dos(), 0);
    EXPECT_EQ(host_read("a/disk.txt"), "on the diskette");
}

TEST_F(DosCriticalTest, ReadsAndWritesOfAnOpenFileFailWhenTheDiskGoes) {
    dos.drives().set_ready('A', true);
    // The file is opened while the drive is ready. Only the later read and write meet the
    // not-ready drive, and each raises one INT 24h.
    uint16_t h = open("A:DISK.TXT", 2).ax;
    dos.drives().set_ready('A', false);
    OwnHandler handler(machine, [](int) { return kFail; });
    std::string text;
    EXPECT_EQ(read(h, 5, text).ax, dos_error::NotReady);
    EXPECT_EQ(write(h, "x").ax, dos_error::NotReady);
    ASSERT_EQ(handler.seen.size(), 2u);
    // AH bit 0 tells the handler whether the failed access was a read (0) or a write (1).
    EXPECT_EQ(handler.seen[0].ah & 0x01, 0) << "reading";
    EXPECT_EQ(handler.seen[1].ah & 0x01, 1) << "writing";
}

TEST_F(DosCriticalTest, RetryRunsTheCallAgain) {
    OwnHandler handler(machine, [this](int call) {
        // The first Retry meets the same error, which brings the second call. That call makes the
        // drive ready before retrying, so exactly two calls are made and the read succeeds.
        if (call == 2) dos.drives().set_ready('A', true);  // the user closes the door
        return kRetry;
    });
    EXPECT_EQ(dos_read_file("A:DISK.TXT"), "on the diskette");
    EXPECT_EQ(handler.seen.size(), 2u);
}

TEST_F(DosCriticalTest, AbortEndsTheProgram) {
    OwnHandler handler(machine, [](int) { return kAbort; });
    bool after = false;
    dos.register_program("READA", 0x10, [&](Machine&) {
        return std::make_unique<FunctionProgram>([&](Process&) {
            open("A:DISK.TXT");
            after = true;
            return 0;
        });
    });
    // Abort ends READA before `after` is set and reports the end as a critical error. InDOS is
    // back to 0 afterwards.
    RunResult r = dos.run("READA");
    EXPECT_EQ(r.how, Termination::CriticalError);
    EXPECT_FALSE(after);
    EXPECT_EQ(dos.in_dos(), 0);
    // Outside any program there is nothing to end: Abort fails the call.
    EXPECT_EQ(open("A:DISK.TXT").ax, dos_error::NotReady);
}

TEST_F(DosCriticalTest, TheDefaultHandlerAsksOnTheScreen) {
    testing::TeletypeRecorder screen(machine);
    // 'x' is not one of the answers and brings no change. The 'r' at tick +10 arrives after the
    // drive is ready, so the retry succeeds and "R" is echoed.
    machine.timeline().at(machine.ticks() + 5, [](Machine& m) { m.keyboard().type("x"); });
    machine.timeline().at(machine.ticks() + 10, [](Machine& m) {
        m.dos().drives().set_ready('A', true);
        m.keyboard().type("r");
    });
    EXPECT_EQ(dos_read_file("A:DISK.TXT"), "on the diskette");
    EXPECT_EQ(screen.text(), "\r\nNot ready reading drive A\r\nAbort, Retry, Fail?R\r\n");

    screen.clear();
    dos.drives().set_ready('A', false);
    machine.timeline().at(machine.ticks() + 5, [](Machine& m) { m.keyboard().type("f"); });
    // 'f' fails the create with NotReady. As the expected text shows, the message says "reading"
    // even for a create.
    EXPECT_EQ(create("A:NEW.TXT").ax, dos_error::NotReady);
    EXPECT_EQ(screen.text(), "\r\nNot ready reading drive A\r\nAbort, Retry, Fail?F\r\n");
}

}  // namespace
}  // namespace platform
