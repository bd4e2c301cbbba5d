// Programs: EXEC with its program segment prefix and environment, the ways a program ends,
// programs that stay resident and their release, and the host's end of a run.
#include <functional>
#include <stdexcept>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

// Fixture helpers for the tests below: registering programs backed by a function, issuing EXEC
// from inside a running program, reading back an environment block, and checking that the memory
// arena is one free block again.
class DosProcessTest : public DosFixture {
  public:
    // The factory builds a fresh FunctionProgram around a copy of body each time it is called;
    // paragraphs is the memory size passed to register_program, 0x40 unless given.
    void program(std::string name, std::function<int(Process&)> body, uint16_t paragraphs = 0x40) {
        dos.register_program(std::move(name), paragraphs,
                             [body](Machine&) { return std::make_unique<FunctionProgram>(body); });
    }
    // EXEC through INT 21h from inside a program, with a command tail.
    Regs exec(std::string_view name, std::string_view tail) {
        FarPtr file = put(name);
        // The tail is stored counted: a length byte, the text, then a carriage return that the
        // length leaves out, so "abc" becomes 3, 'a', 'b', 'c', '\r'.
        std::string counted(1, static_cast<char>(tail.size()));
        counted += std::string(tail) + "\r";
        FarPtr text = put(counted, false);
        // A zeroed 14-byte EXEC parameter block; only the far pointer to the tail is filled in,
        // with the offset at byte 2 and the segment at byte 4.
        FarPtr block = put(std::string(14, '\0'), false);
        mem.poke16(block + 2, text.offset);
        mem.poke16(block + 4, text.segment);
        // Function 4B00h loads and runs the program named at DS:DX with the block at ES:BX; when
        // the carry flag comes back set, AX holds the error.
        return int21(Regs{.ax = 0x4B00,
                          .bx = block.offset,
                          .dx = file.offset,
                          .ds = file.segment,
                          .es = block.segment});
    }
    // Reads NUL-terminated strings until a zero byte starts the next one, checks that the word
    // after that terminator is 1, then appends the program path that follows it. For
    // "COMSPEC=C:\COMMAND.COM" (22 characters) the loop stops at offset 23, the word sits at 24
    // and the path starts at 26.
    std::vector<std::string> environment(uint16_t segment) {
        std::vector<std::string> strings;
        uint16_t at = 0;
        while (mem.peek8(segment, at)) {
            strings.push_back(mem.string_at({segment, at}));
            at = static_cast<uint16_t>(at + strings.back().size() + 1);
        }
        EXPECT_EQ(mem.peek16(segment, static_cast<uint16_t>(at + 1)), 1);
        strings.push_back(mem.string_at({segment, static_cast<uint16_t>(at + 3)}));  // the program
        return strings;
    }
    // Reads the memory control block at the first free paragraph: 'Z' marks the last block, owner
    // word 0 means free, and its size must cover every paragraph up to the end of RAM except the
    // one its own header takes.
    bool arena_is_free() {
        return mem.peek8(seg::FirstFree, 0) == 'Z' && mem.peek16(seg::FirstFree, 1) == 0 &&
               mem.peek16(seg::FirstFree, 3) == seg::EndOfRam - seg::FirstFree - 1;
    }
};

// SHOWPSP records what it sees into seen, and the checks run after dos.run has returned.
TEST_F(DosProcessTest, ExecBuildsTheProgramSegmentPrefix) {
    struct Seen {
        uint16_t psp = 0, current = 0, image = 0, paragraphs = 0;
        std::vector<uint8_t> psp_bytes;
        std::string tail;
        FarPtr dta;
        std::vector<std::string> environment;
    } seen;
    program(
        "SHOWPSP",
        [&](Process& self) {
            seen.psp = self.psp();
            seen.image = self.image();
            seen.paragraphs = self.paragraphs();
            // Function 62h reports the current PSP in BX; 2Fh reports the DTA in ES:BX.
            seen.current = int21(Regs{.ax = 0x6200}).bx;
            Regs dta = int21(Regs{.ax = 0x2F00});
            seen.dta = {dta.es, dta.bx};
            // Copies all 256 bytes of the PSP so its fields can still be checked after the
            // program's memory is freed.
            for (uint16_t i = 0; i < 0x100; ++i)
                seen.psp_bytes.push_back(mem.peek8(self.psp(), i));
            seen.tail = self.command_tail();
            seen.environment = environment(self.environment());
            return 0;
        },
        0x123);
    // Makes BIN and changes into it, so the program path expected in the environment names C:\BIN.
    ASSERT_FALSE(with_path(0x3900, "BIN").cf());
    ASSERT_FALSE(with_path(0x3B00, "BIN").cf());
    // The name is given in lower case and without an extension.
    RunResult result = dos.run("showpsp", " one two");
    EXPECT_EQ(result.error, 0);

    const auto& p = seen.psp_bytes;
    EXPECT_EQ(seen.current, seen.psp);
    // The PSP takes 0x10 paragraphs (256 bytes), and the image starts right after it.
    EXPECT_EQ(seen.image, seen.psp + 0x10);
    // 0x123 asked for plus 0x10 for the PSP gives 0x133.
    EXPECT_EQ(seen.paragraphs, 0x133);
    EXPECT_EQ(p[0x00], 0xCD);  // INT 20h
    EXPECT_EQ(p[0x01], 0x20);
    // A PSP at 0x1000, for example, gives 0x1133.
    EXPECT_EQ(p[0x02] | p[0x03] << 8, seen.psp + 0x133);  // the top of its memory
    EXPECT_EQ(p[0x16] | p[0x17] << 8, kRootPsp);          // its parent
    for (int h = 0; h < 5; ++h)                           // the standard handles, inherited
        EXPECT_EQ(p[0x18 + h], mem.peek8(kRootPsp, static_cast<uint16_t>(0x18 + h))) << h;
    // Entry 5 of the handle table is FFh, unused.
    EXPECT_EQ(p[0x18 + 5], 0xFF);
    // " one two" is 8 characters including its leading space, stored at 81h through 88h with the
    // carriage return at 89h.
    EXPECT_EQ(p[0x80], 8);
    EXPECT_EQ(std::string(p.begin() + 0x81, p.begin() + 0x89), " one two");
    EXPECT_EQ(p[0x89], '\r');
    EXPECT_EQ(seen.tail, " one two");
    // The default DTA is the tail area at PSP:80h.
    EXPECT_EQ(seen.dta, (FarPtr{seen.psp, 0x80}));
    EXPECT_EQ(seen.environment,
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "C:\\BIN\\SHOWPSP.EXE"}));

    // Afterwards the parent's PSP and DTA are back and every paragraph is free again.
    EXPECT_EQ(dos.current_psp(), kRootPsp);
    EXPECT_EQ(dos.dta(), (FarPtr{kRootPsp, 0x80}));
    EXPECT_TRUE(arena_is_free());
}

TEST_F(DosProcessTest, ExecFindsProgramsByNameAndReportsTheReturnCode) {
    // CHILD ends with the length of its tail, so a code of 3 shows it ran with "abc".
    program("CHILD", [&](Process& self) { return static_cast<int>(self.command_tail().size()); });
    struct Case {
        const char* name;
        uint16_t error;
    };
    std::vector<std::pair<uint16_t, uint16_t>> outcomes;  // error, 4Dh
    program("PARENT", [&](Process&) {
        // The first three names are found although they differ in case, extension and directory;
        // the .BAT name and the unknown one are not.
        for (const Case& c :
             {Case{"CHILD", 0}, Case{"child.com", 0}, Case{"C:\\ANY\\DIR\\Child.Exe", 0},
              Case{"CHILD.BAT", dos_error::FileNotFound}, Case{"NOPE", dos_error::FileNotFound}}) {
            Regs r = exec(c.name, "abc");
            EXPECT_EQ(r.cf() ? r.ax : 0, c.error) << c.name;
            outcomes.push_back({r.cf() ? r.ax : 0, int21(Regs{.ax = 0x4D00}).ax});
        }
        return 7;
    });
    RunResult parent = dos.run("PARENT");
    EXPECT_EQ(parent.code, 7);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(outcomes[0].second, 3);  // normal end, code 3: the length of its tail
    EXPECT_EQ(outcomes[2].second, 3);
    EXPECT_EQ(outcomes[4].second, 0);  // nothing ran
    // After PARENT's run ends, 4Dh reports its 7; the next call gives 0 because the code is
    // cleared once read.
    EXPECT_EQ(int21(Regs{.ax = 0x4D00}).ax, 7);
    EXPECT_EQ(int21(Regs{.ax = 0x4D00}).ax, 0) << "the code is given once";
    EXPECT_EQ(dos.run("NOPE").error, dos_error::FileNotFound);
}

// Each case ends a program a different way; every one must come back through dos.run as a normal
// end with its code, with the program object destroyed, InDOS at 0, interrupts enabled and the
// arena free.
TEST_F(DosProcessTest, EveryWayOfEndingUnwindsToExec) {
    struct Case {
        const char* what;
        std::function<int(DosProcessTest&)> body;
        uint8_t code;
    };
    const Case cases[] = {
        {"return", [](auto&) { return 5; }, 5},
        {"function 4Ch",
         [](auto& t) {
             // 4Ch does not return into the body, so the 1 below is reached only if it did, and
             // the code check would then fail.
             t.int21(Regs{.ax = 0x4C09});
             return 1;
         },
         9},
        {"INT 20h",
         [](auto& t) {
             Regs r;
             t.machine.int86(0x20, r);
             return 1;
         },
         0},
        {"a run-time error",
         [](auto&) -> int { throw std::runtime_error("Subscript out of range"); }, 0xFF},
        {"4Ch from deep inside interrupt handlers",
         [](auto& t) {
             // A handler at 8D00:0000 on vector 60h calls 4Ch with code 4, so the exit must unwind
             // through that nested interrupt call as well as through the body.
             auto hook = t.machine.interrupts().place({0x8D00, 0},
                                                      [&](Regs&) { t.int21(Regs{.ax = 0x4C04}); });
             t.machine.interrupts().set_vector(0x60, {0x8D00, 0});
             Regs r;
             t.machine.int86(0x60, r);
             return 1;
         },
         4},
    };
    testing::TeletypeRecorder screen(machine);
    for (const auto& c : cases) {
        // Probe's destructor sets this flag, so it turns true only when the Ender holding the
        // Probe is destroyed.
        bool destroyed = false;
        struct Probe {
            bool& flag;
            ~Probe() { flag = true; }
        };
        // Registered anew for each case; the factory captures c and destroyed by reference, and
        // both outlive the dos.run call below.
        dos.register_program("END", 0x10, [&](Machine&) {
            struct Ender : Program {
                Ender(const Case& k, DosProcessTest& t, bool& flag) : c(k), test(t), probe{flag} {}
                int run(Process&) override { return c.body(test); }
                const Case& c;
                DosProcessTest& test;
                Probe probe;
            };
            return std::make_unique<Ender>(c, *this, destroyed);
        });
        RunResult r = dos.run("END");
        EXPECT_EQ(r.error, 0) << c.what;
        EXPECT_EQ(r.how, Termination::Normal) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_TRUE(destroyed) << c.what;
        // Three of the cases leave from inside an INT 21h call, so InDOS must be put back on that
        // path too.
        EXPECT_EQ(dos.in_dos(), 0) << c.what;
        EXPECT_TRUE(machine.interrupts().enabled()) << c.what;
        EXPECT_TRUE(arena_is_free()) << c.what;
        reset_scratch();
    }
    EXPECT_NE(screen.text().find("Run-time error: Subscript out of range"), std::string::npos);
}

// WRITER leaves a file open and its own INT 24h vector set; ending must flush and close the file
// and bring back the parent's vector.
TEST_F(DosProcessTest, AnEndingProgramClosesItsFilesAndGivesBackItsVectors) {
    FarPtr root_handler = machine.interrupts().vector(0x24);
    program("WRITER", [&](Process&) {
        Regs r = create("LEFT.TXT");
        write(r.ax, "left open");
        int21(Regs{.ax = 0x2524, .dx = 0x1234, .ds = 0x5678});  // its own critical error handler
        return 0;
    });
    dos.run("WRITER");
    EXPECT_EQ(machine.interrupts().vector(0x24), root_handler);
    // The text reached the host file although WRITER never closed it.
    EXPECT_EQ(host_read("c/LEFT.TXT"), "left open");
    // Its handle is free again: the next file gets handle 5.
    EXPECT_EQ(create("NEXT.TXT").ax, 5);
}

TEST_F(DosProcessTest, ChildrenInheritHandlesUnlessOpenedPrivately) {
    std::vector<uint16_t> child_errors;
    program("KID", [&](Process&) {
        // Each write records 0 on success, or the extended error from 59h on failure.
        child_errors.push_back(write(5, "shared ").cf() ? int21(Regs{.ax = 0x5900}).ax : 0);
        child_errors.push_back(write(6, "private").cf() ? int21(Regs{.ax = 0x5900}).ax : 0);
        return 0;
    });
    program("MOM", [&](Process&) {
        EXPECT_EQ(create("SHARED.TXT").ax, 5);
        // Mode 81h: bit 7 keeps the handle private to this process, and access 1 is write-only.
        EXPECT_EQ(with_path(0x3D81, "SHARED.TXT").ax, 6);  // write-only, not inherited
        EXPECT_FALSE(exec("KID", "").cf());
        write(5, "after");  // the child's write moved the shared pointer
        return 0;
    });
    dos.run("MOM");
    EXPECT_EQ(child_errors, (std::vector<uint16_t>{0, dos_error::InvalidHandle}));
    // "shared " leaves the pointer at 7 and MOM's "after" follows it, so both processes moved one
    // pointer.
    EXPECT_EQ(host_read("c/SHARED.TXT"), "shared after");
}

TEST_F(DosProcessTest, NotEnoughMemoryToStart) {
    program(
        "HUGE", [](Process&) { return 0; }, 0xA000);
    EXPECT_EQ(dos.run("HUGE").error, dos_error::InsufficientMemory);
    EXPECT_TRUE(arena_is_free()) << "the environment copy is given back too";
}

// A resident program: a handler on a vector of its own, and a count of the objects alive.
struct Resident : Program {
    // Static so the test can read them after the run; the test clears alive and calls before using
    // them.
    static inline int alive = 0;
    static inline int calls = 0;
    static inline uint16_t psp = 0;
    explicit Resident(Machine& m) : machine(m) { ++alive; }
    ~Resident() override { --alive; }
    int run(Process& self) override {
        psp = self.psp();
        // The handler lies at offset 10h of the image, which starts 10h paragraphs above the PSP,
        // so it falls inside the 20h paragraphs kept resident.
        FarPtr handler{self.image(), 0x0010};
        // hook holds the registration for as long as this object lives.
        hook = machine.interrupts().place(handler, [](Regs&) { ++calls; });
        machine.interrupts().set_vector(0x61, handler);
        // Function 49h frees the environment block at ES before the program goes resident.
        Regs release_environment{.ax = 0x4900, .es = self.environment()};
        machine.int86(0x21, release_environment);
        // Function 31h ends with code 31h in AL and keeps DX = 20h paragraphs counted from the
        // PSP.
        Regs stay{.ax = 0x3131, .dx = 0x20};
        machine.int86(0x21, stay);
        ADD_FAILURE() << "function 31h returned";
        return 0;
    }
    Machine& machine;
    Interrupts::Registration hook;
};

TEST_F(DosProcessTest, KeepResidentKeepsTheProgramUntilItsBlockIsReleased) {
    Resident::alive = Resident::calls = 0;
    dos.register_program<Resident>("STAY", 0x200);
    RunResult r = dos.run("STAY");
    EXPECT_EQ(r.how, Termination::Resident);
    EXPECT_EQ(r.code, 0x31);
    EXPECT_EQ(Resident::alive, 1);
    const uint16_t resident_psp = Resident::psp;
    EXPECT_TRUE(dos.is_resident(resident_psp));
    // The control block sits one paragraph below the PSP; word 1 is its owner and word 3 its size.
    EXPECT_EQ(mem.peek16(resident_psp - 1, 1), resident_psp) << "it owns its block";
    EXPECT_EQ(mem.peek16(resident_psp - 1, 3), 0x20) << "cut to the paragraphs it kept";
    // The environment copy was the first block, so its owner word going to 0 shows that function
    // 49h freed it.
    EXPECT_EQ(mem.peek16(seg::FirstFree, 1), 0) << "its environment was released";

    Regs call;
    machine.int86(0x61, call);
    EXPECT_EQ(Resident::calls, 1) << "its handler still answers";

    // An uninstaller puts the vector back and releases the block by the resident's PSP.
    program("REMOVE", [&](Process&) {
        // Puts vector 61h back to the ROM's IRET before the block is freed.
        int21(Regs{.ax = 0x2561, .dx = rom::Iret, .ds = seg::Rom});
        // Freeing the resident's PSP block is what ends it: the Resident object is destroyed and
        // its handler removed, as checked below.
        EXPECT_FALSE(int21(Regs{.ax = 0x4900, .es = resident_psp}).cf());
        return 0;
    });
    dos.run("REMOVE");
    EXPECT_EQ(Resident::alive, 0);
    EXPECT_FALSE(dos.is_resident(resident_psp));
    // The handler address as Resident::run built it: image at PSP + 10h, offset 10h.
    EXPECT_FALSE(machine.interrupts().has_handler({uint16_t(resident_psp + 0x10), 0x0010}));
    EXPECT_TRUE(arena_is_free());
}

TEST_F(DosProcessTest, TheMachineKeepsWorkingWhenTheHostEndsARun) {
    // The timeline stops the machine 30 ticks from now while WAITER sits in the key wait, so
    // dos.run must throw MachineStop.
    machine.timeline().stop_at(machine.ticks() + 30, 0, "end of script");
    program("WAITER", [&](Process&) {
        uint16_t h = create("HALF.TXT").ax;
        write(h, "half");
        int21(Regs{.ax = 0x0100});  // waits for a key that never comes
        ADD_FAILURE() << "the key wait returned";
        return 0;
    });
    EXPECT_THROW(dos.run("WAITER"), MachineStop);
    // Although the run was cut off inside a DOS call, DOS is back at the root afterwards: InDOS 0,
    // root PSP, a free arena, the file written and its handle closed.
    EXPECT_EQ(dos.in_dos(), 0);
    EXPECT_EQ(dos.current_psp(), kRootPsp);
    EXPECT_TRUE(arena_is_free());
    EXPECT_EQ(host_read("c/HALF.TXT"), "half");
    EXPECT_EQ(create("AGAIN.TXT").ax, 5) << "the program's handle was closed";
    program("AFTER", [](Process&) { return 3; });
    EXPECT_EQ(dos.run("AFTER").code, 3);
}

}  // namespace
}  // namespace platform
