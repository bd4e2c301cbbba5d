// The memory arena: blocks on a chain of memory control blocks in machine memory.
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

struct Mcb {
    uint16_t segment;  // of the block, after its control block
    char signature;
    uint16_t owner;
    uint16_t size;
    bool operator==(const Mcb&) const = default;
};

class DosMemoryTest : public DosFixture {
  public:
    // Walks the chain as a memory scanner would, checking that it covers the arena exactly.
    std::vector<Mcb> chain() {
        std::vector<Mcb> blocks;
        uint32_t at = seg::FirstFree;
        for (;;) {
            char signature = static_cast<char>(mem.peek8(static_cast<uint16_t>(at), 0));
            EXPECT_TRUE(signature == 'M' || signature == 'Z') << "control block at " << at;
            uint16_t size = mem.peek16(static_cast<uint16_t>(at), 3);
            blocks.push_back({static_cast<uint16_t>(at + 1), signature,
                              mem.peek16(static_cast<uint16_t>(at), 1), size});
            at += size + 1u;
            if (signature != 'M') break;
        }
        EXPECT_EQ(at, seg::EndOfRam) << "the chain ends at the top of conventional memory";
        return blocks;
    }
    Regs allocate(uint16_t paragraphs) { return int21(Regs{.ax = 0x4800, .bx = paragraphs}); }
    Regs release(uint16_t segment) { return int21(Regs{.ax = 0x4900, .es = segment}); }
    Regs resize(uint16_t segment, uint16_t paragraphs) {
        return int21(Regs{.ax = 0x4A00, .bx = paragraphs, .es = segment});
    }

    static constexpr uint16_t kArena = seg::EndOfRam - seg::FirstFree - 1;
};

TEST_F(DosMemoryTest, AtStartOneFreeBlockFillsConventionalMemory) {
    EXPECT_EQ(chain(), (std::vector<Mcb>{{seg::FirstFree + 1, 'Z', 0, kArena}}));
}

TEST_F(DosMemoryTest, AllocateResizeAndFreeKeepTheChainWhole) {
    const uint16_t first = seg::FirstFree + 1;
    Regs a = allocate(0x100);
    Regs b = allocate(0x20);
    ASSERT_FALSE(a.cf());
    ASSERT_FALSE(b.cf());
    EXPECT_EQ(a.ax, first);
    EXPECT_EQ(b.ax, first + 0x101);
    EXPECT_EQ(chain(),
              (std::vector<Mcb>{{first, 'M', kRootPsp, 0x100},
                                {uint16_t(first + 0x101), 'M', kRootPsp, 0x20},
                                {uint16_t(first + 0x122), 'Z', 0, uint16_t(kArena - 0x122)}}));

    // Shrinking leaves a free block behind; growing takes it back, and more from the end.
    ASSERT_FALSE(resize(a.ax, 0x80).cf());
    EXPECT_EQ(chain()[1], (Mcb{uint16_t(first + 0x81), 'M', 0, 0x7F}));
    ASSERT_FALSE(resize(a.ax, 0x100).cf());
    ASSERT_FALSE(resize(b.ax, 0x1000).cf());
    EXPECT_EQ(chain(),
              (std::vector<Mcb>{{first, 'M', kRootPsp, 0x100},
                                {uint16_t(first + 0x101), 'M', kRootPsp, 0x1000},
                                {uint16_t(first + 0x1102), 'Z', 0, uint16_t(kArena - 0x1102)}}));

    // Freed neighbours merge again, so the whole arena can be had once more.
    ASSERT_FALSE(release(a.ax).cf());
    ASSERT_FALSE(release(b.ax).cf());
    Regs all = allocate(kArena);
    ASSERT_FALSE(all.cf());
    EXPECT_EQ(all.ax, first);
    EXPECT_EQ(chain().size(), 1u);
}

TEST_F(DosMemoryTest, RefusalsSayHowMuchThereIs) {
    Regs too_much = allocate(0xFFFF);
    EXPECT_TRUE(too_much.cf());
    EXPECT_EQ(too_much.ax, dos_error::InsufficientMemory);
    EXPECT_EQ(too_much.bx, kArena);  // the largest block there is

    Regs a = allocate(0x10);
    Regs wall = allocate(0x10);
    Regs grow = resize(a.ax, 0x30);  // the next block is in use
    EXPECT_TRUE(grow.cf());
    EXPECT_EQ(grow.ax, dos_error::InsufficientMemory);
    EXPECT_EQ(grow.bx, 0x10);
    EXPECT_EQ(chain()[0].size, 0x10) << "a refused resize changes nothing";
    release(wall.ax);

    struct Case {
        const char* what;
        uint16_t segment;
    };
    for (const Case& c : {Case{"a segment inside a block", uint16_t(a.ax + 1)},
                          Case{"the control block itself", uint16_t(a.ax - 1)},
                          Case{"a segment above the arena", 0xB800}}) {
        Regs r = release(c.segment);
        EXPECT_TRUE(r.cf()) << c.what;
        EXPECT_EQ(r.ax, dos_error::InvalidBlock) << c.what;
        EXPECT_EQ(resize(c.segment, 1).ax, dos_error::InvalidBlock) << c.what;
    }
}

TEST_F(DosMemoryTest, AChainThatWasOverwrittenIsReported) {
    Regs a = allocate(0x10);
    mem.poke8(static_cast<uint16_t>(a.ax + 0x10), 0, 0x00);  // the next control block, trampled
    Regs r = allocate(0x10);
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.ax, dos_error::ArenaTrashed);
}

}  // namespace
}  // namespace platform
