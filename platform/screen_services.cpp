// The video BIOS, INT 10h: mode, cursor, page, scrolling, cells, pixels, teletype and the
// EGA/VGA information calls.
#include "platform/machine.h"
#include "platform/screen.h"

namespace platform {

namespace {

constexpr uint8_t kFontInfo = 0x30;        // AH=11h: return font information
constexpr uint8_t kEgaInformation = 0x10;  // AH=12h: return EGA/VGA information
constexpr uint8_t kEgaMemory256K = 0x03;
constexpr uint8_t kSwitchesColour = 0x09;  // feature and switch settings of a colour display
constexpr uint8_t kSwitchesMono = 0x0B;

constexpr uint8_t kBell = 0x07, kBackspace = 0x08, kLineFeed = 0x0A, kReturn = 0x0D;
// The bell: about 896 Hz for two timer ticks.
constexpr uint16_t kBellDivisor = 1331;
constexpr uint64_t kBellTurns = 2 * kPitClocksPerTick / Speaker::kPitClocksPerTurn;
constexpr uint8_t kPitChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t kSpeakerOn = 0x03;              // timer 2 gate and speaker data bits

constexpr uint8_t kStringUpdatesCursor = 0x01;  // AH=13h, AL bit 0
constexpr uint8_t kStringHasAttributes = 0x02;  // AH=13h, AL bit 1

}  // namespace

void Screen::services(Regs& r) {
    switch (r.ah()) {
        case 0x00:  // AH=00h set video mode (AL bit 7: keep video memory)
            set_mode(r.al());
            break;
        case 0x01:  // AH=01h set cursor shape (CH start line, CL end line)
            machine_.memory().poke16(bda::kSegment, bda::CursorShape, r.cx);
            break;
        case 0x02: {  // AH=02h set cursor position of page BH to row DH, column DL
            // The position is kept as given: a row below the screen hides the cursor.
            const int page = page_for(r.bh());
            if (page >= 0) set_cursor(page, {r.dh(), r.dl()});
            break;
        }
        case 0x03: {  // AH=03h get cursor position of page BH and the cursor shape
            const CursorPos at = cursor(page_for(r.bh()));
            r.set_dh(static_cast<uint8_t>(at.row));
            r.set_dl(static_cast<uint8_t>(at.column));
            r.cx = cursor_shape();
            break;
        }
        case 0x05:  // AH=05h select active display page AL
            select_page(r.al());
            break;
        case 0x06:  // AH=06h scroll window up AL lines (0 clears), fill attribute BH
        case 0x07:  // AH=07h scroll window down
            scroll_window(shown_page_, {r.ch(), r.cl(), r.dh(), r.dl()}, r.al(), r.ah() == 0x06,
                          r.bh());
            break;
        case 0x08: {  // AH=08h read character and attribute at the cursor of page BH
            const int page = page_for(r.bh());
            r.ax = page < 0 ? 0 : read_cell(page, cursor_index(page));
            // A graphics screen has no attributes, only pixels.
            if (mode_->graphics) r.set_ah(0);
            break;
        }
        case 0x09:    // AH=09h write character AL, attribute BL, CX times at the cursor of page BH
        case 0x0A: {  // AH=0Ah write character AL CX times, keeping the attribute (graphics: BL)
            const int page = page_for(r.bh());
            const CellPart part = r.ah() == 0x09 ? CellPart::CharAndAttribute : CellPart::CharOnly;
            if (page >= 0) write_cells(page, cursor_index(page), r.cx, r.al(), r.bl(), part);
            break;
        }
        case 0x0C:  // AH=0Ch write pixel: colour AL (bit 7 XORs), column CX, row DX
            write_pixel(r.cx, r.dx, r.al());
            break;
        case 0x0D:  // AH=0Dh read pixel at column CX, row DX into AL
            r.set_al(pixel(r.cx, r.dx));
            break;
        case 0x0E: {  // AH=0Eh teletype character AL on page BH (graphics: colour BL)
            const int page = page_for(r.bh());
            if (page >= 0) teletype(page, r.al(), r.bl(), CellPart::CharOnly);
            break;
        }
        case 0x0F: {  // AH=0Fh get video mode: AL mode, AH columns, BH active page
            const Memory& mem = machine_.memory();
            r.set_al(mem.peek8(bda::kSegment, bda::VideoMode));
            r.set_ah(mem.peek8(bda::kSegment, bda::VideoColumns));
            r.set_bh(mem.peek8(bda::kSegment, bda::ActivePage));
            break;
        }
        case 0x11:  // AH=11h character generator; AL=30h: font information
            if (r.al() == kFontInfo) {
                const Memory& mem = machine_.memory();
                r.cx = mem.peek16(bda::kSegment, bda::CharHeight);
                r.set_dl(mem.peek8(bda::kSegment, bda::VideoRows));
                r.es = seg::Rom;
                r.bp = rom::Font8x8;
            }
            break;
        case 0x12:  // AH=12h alternate select; BL=10h: EGA/VGA information
            if (r.bl() == kEgaInformation) {
                // An adapter without this call leaves BL as it was; ours changes it.
                r.set_bh(mode_->mono ? 1 : 0);
                r.set_bl(kEgaMemory256K);
                r.cx = mode_->mono ? kSwitchesMono : kSwitchesColour;
            }
            break;
        case 0x13:  // AH=13h write string
            write_string(r);
            break;
        default:  // functions this adapter does not offer leave the registers alone
            break;
    }
}

// AL bit 0: leave the cursor after the string; bit 1: the string alternates characters and
// attributes, else BL is the attribute. BH page, CX characters, DH/DL start, ES:BP string.
void Screen::write_string(Regs& r) {
    const int page = page_for(r.bh());
    if (page < 0) return;
    const CursorPos saved = cursor(page);
    set_cursor(page, {r.dh(), r.dl()});
    const Memory& mem = machine_.memory();
    FarPtr next{r.es, r.bp};
    for (int i = 0; i < r.cx; ++i) {
        const uint8_t character = mem.peek8(next);
        next = next + 1;
        uint8_t attribute = r.bl();
        if (r.al() & kStringHasAttributes) {
            attribute = mem.peek8(next);
            next = next + 1;
        }
        teletype(page, character, attribute, CellPart::CharAndAttribute);
    }
    if (!(r.al() & kStringUpdatesCursor)) set_cursor(page, saved);
}

void Screen::teletype(int page, uint8_t character, uint8_t attribute, CellPart part) {
    CursorPos at = cursor(page);
    switch (character) {
        case kBell:
            bell();
            return;
        case kBackspace:
            if (at.column > 0) --at.column;
            break;
        case kReturn:
            at.column = 0;
            break;
        case kLineFeed:
            line_feed(page, at);
            break;
        default:
            write_cells(page, at.row * mode_->columns + at.column, 1, character, attribute, part);
            if (++at.column >= mode_->columns) {
                at.column = 0;
                line_feed(page, at);
            }
            break;
    }
    set_cursor(page, at);
}

void Screen::line_feed(int page, CursorPos& at) {
    const int last_row = mode_->rows - 1;
    if (at.row < last_row) {
        ++at.row;
        return;
    }
    // The new bottom line takes the attribute under the cursor (graphics: background).
    const uint8_t fill =
        mode_->graphics
            ? 0
            : static_cast<uint8_t>(read_cell(page, at.row * mode_->columns + at.column) >> 8);
    scroll_window(page, {0, 0, last_row, mode_->columns - 1}, 1, true, fill);
    at.row = last_row;
}

void Screen::bell() {
    Ports& ports = machine_.ports();
    ports.out(port::PitControl, kPitChannel2SquareWave);
    ports.out(port::PitChannel2, static_cast<uint8_t>(kBellDivisor & 0xFF));
    ports.out(port::PitChannel2, static_cast<uint8_t>(kBellDivisor >> 8));
    const uint8_t control = ports.in(port::SystemControl);
    ports.out(port::SystemControl, control | kSpeakerOn);
    // The video BIOS runs with interrupts enabled, so the clock keeps ticking through the bell.
    machine_.interrupts().sti();
    machine_.busy_wait(kBellTurns);
    ports.out(port::SystemControl, control);
}

}  // namespace platform
