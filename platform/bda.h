// Fixed places of the PC: the BIOS data area fields, the segments of the memory map and
// the I/O ports, named once for every device and program.
#pragma once

#include <cstdint>

namespace platform {

namespace bda {
inline constexpr uint16_t kSegment = 0x0040;

inline constexpr uint16_t PrinterPorts = 0x08;  // base ports of LPT1-LPT3, 0 = none
inline constexpr uint16_t EquipmentWord = 0x10;
inline constexpr uint16_t MemorySizeKb = 0x13;
inline constexpr uint16_t ShiftFlags = 0x17;   // Right/Left Shift, Ctrl, Alt, toggles
inline constexpr uint16_t ShiftFlags2 = 0x18;  // keys held down
inline constexpr uint16_t AltKeypad = 0x19;    // code being typed with Alt + keypad
inline constexpr uint16_t KbdHead = 0x1A;      // offset of the next key to read
inline constexpr uint16_t KbdTail = 0x1C;      // offset of the next free slot
inline constexpr uint16_t KbdBuffer = 0x1E;    // 16 key words
inline constexpr uint16_t KbdBufferEnd = 0x3E;
inline constexpr uint16_t VideoMode = 0x49;
inline constexpr uint16_t VideoColumns = 0x4A;
inline constexpr uint16_t VideoPageSize = 0x4C;
inline constexpr uint16_t VideoPageStart = 0x4E;
inline constexpr uint16_t CursorPositions = 0x50;  // 8 words, row high, column low
inline constexpr uint16_t CursorShape = 0x60;
inline constexpr uint16_t ActivePage = 0x62;
inline constexpr uint16_t CrtcPort = 0x63;
inline constexpr uint16_t TickCount = 0x6C;  // 32-bit ticks since midnight
inline constexpr uint16_t MidnightFlag = 0x70;
inline constexpr uint16_t BreakFlag = 0x71;  // bit 7 set by Ctrl-Break
inline constexpr uint16_t VideoRows = 0x84;  // rows - 1 (EGA and later)
inline constexpr uint16_t CharHeight = 0x85;
inline constexpr uint16_t KbdBufferStart = 0x80;  // offsets of the key buffer's bounds
inline constexpr uint16_t KbdBufferLimit = 0x82;
}  // namespace bda

namespace shift {
inline constexpr uint8_t RightShift = 0x01;
inline constexpr uint8_t LeftShift = 0x02;
inline constexpr uint8_t Ctrl = 0x04;
inline constexpr uint8_t Alt = 0x08;
inline constexpr uint8_t ScrollLock = 0x10;
inline constexpr uint8_t NumLock = 0x20;
inline constexpr uint8_t CapsLock = 0x40;
inline constexpr uint8_t Insert = 0x80;
}  // namespace shift

namespace seg {
inline constexpr uint16_t Ivt = 0x0000;
inline constexpr uint16_t Dos = 0x0070;                // the DOS kernel's handlers and data
inline constexpr uint16_t PrintScreenStatus = 0x0050;  // byte at 0050:0000
inline constexpr uint16_t FirstFree = 0x0100;          // first memory control block
inline constexpr uint16_t EndOfRam = 0xA000;           // 640 KB
inline constexpr uint16_t Graphics = 0xA000;
inline constexpr uint16_t MonoText = 0xB000;
inline constexpr uint16_t ColourText = 0xB800;
inline constexpr uint16_t Rom = 0xF000;
}  // namespace seg

namespace port {
inline constexpr uint16_t PicCommand = 0x20;
inline constexpr uint16_t PicMask = 0x21;
inline constexpr uint16_t PitChannel0 = 0x40;
inline constexpr uint16_t PitChannel2 = 0x42;
inline constexpr uint16_t PitControl = 0x43;
inline constexpr uint16_t KbdData = 0x60;
inline constexpr uint16_t SystemControl = 0x61;  // speaker gate and enable, keyboard acknowledge
inline constexpr uint16_t GamePort = 0x201;
inline constexpr uint16_t Lpt1 = 0x378;
inline constexpr uint16_t CrtcMono = 0x3B4;    // recorded at 0040:0063 in mode 7
inline constexpr uint16_t CrtcColour = 0x3D4;  // recorded at 0040:0063 in the colour modes
}  // namespace port

// The PC's 8253 timer counts at this rate; the BIOS tick is one full count of 65,536.
inline constexpr uint32_t kPitHz = 1'193'182;
inline constexpr uint32_t kPitClocksPerTick = 65'536;
// The BIOS tick count wraps to 0 here, one day after midnight (0x1800B0).
inline constexpr uint32_t kTicksPerDay = 1'573'040;

// Entry points of the BIOS services in the ROM segment, at the offsets the PC BIOS used.
namespace rom {
inline constexpr uint16_t PrintScreen = 0xFF54;
inline constexpr uint16_t Printer = 0xEFD2;
inline constexpr uint16_t Timer = 0xFEA5;
inline constexpr uint16_t Keyboard = 0xE987;
inline constexpr uint16_t Video = 0xF065;
inline constexpr uint16_t Equipment = 0xF84D;
inline constexpr uint16_t MemorySize = 0xF841;
inline constexpr uint16_t Disk = 0xEC59;
inline constexpr uint16_t System = 0xF859;
inline constexpr uint16_t KeyboardServices = 0xE82E;
inline constexpr uint16_t TimeOfDay = 0xFE6E;
inline constexpr uint16_t Font8x8 = 0xFA6E;  // the character generator's 8x8 table
inline constexpr uint16_t Iret = 0xFF53;     // holds only an IRET: the default of unused vectors
}  // namespace rom

inline constexpr uint16_t kModelByteAt = 0xFFFE;  // in the ROM segment
inline constexpr uint8_t kModel = 0xFC;           // an AT-class machine

}  // namespace platform
