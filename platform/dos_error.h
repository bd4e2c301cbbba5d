// The error codes DOS returns in AX with the carry flag set, and what function 59h tells about
// each: its class, the action a program should take and where the error happened.
#pragma once

#include <cstdint>

namespace platform {

namespace dos_error {
inline constexpr uint16_t None = 0x00;
inline constexpr uint16_t InvalidFunction = 0x01;
inline constexpr uint16_t FileNotFound = 0x02;
inline constexpr uint16_t PathNotFound = 0x03;
inline constexpr uint16_t TooManyOpenFiles = 0x04;
inline constexpr uint16_t AccessDenied = 0x05;
inline constexpr uint16_t InvalidHandle = 0x06;
inline constexpr uint16_t ArenaTrashed = 0x07;
inline constexpr uint16_t InsufficientMemory = 0x08;
inline constexpr uint16_t InvalidBlock = 0x09;
inline constexpr uint16_t BadEnvironment = 0x0A;
inline constexpr uint16_t InvalidFormat = 0x0B;
inline constexpr uint16_t InvalidAccess = 0x0C;
inline constexpr uint16_t InvalidDrive = 0x0F;
inline constexpr uint16_t CurrentDirectory = 0x10;
inline constexpr uint16_t NotSameDevice = 0x11;
inline constexpr uint16_t NoMoreFiles = 0x12;
// 13h-1Fh are the critical errors: the INT 24h error code plus 13h.
inline constexpr uint16_t WriteProtect = 0x13;
inline constexpr uint16_t NotReady = 0x15;
inline constexpr uint16_t OutOfPaper = 0x1C;
inline constexpr uint16_t WriteFault = 0x1D;
inline constexpr uint16_t ReadFault = 0x1E;
inline constexpr uint16_t GeneralFailure = 0x1F;
inline constexpr uint16_t FileExists = 0x50;
inline constexpr uint16_t FailOnInt24 = 0x53;

inline constexpr uint16_t kFirstCritical = WriteProtect;
// The INT 24h error code (passed in DI) for a critical error, and back.
constexpr uint8_t critical_code(uint16_t error) {
    return static_cast<uint8_t>(error - kFirstCritical);
}
constexpr uint16_t from_critical_code(uint8_t code) {
    return uint16_t{code} + kFirstCritical;
}
}  // namespace dos_error

// Function 59h: BH = class, BL = suggested action, CH = locus.
struct ErrorDetail {
    uint8_t error_class;
    uint8_t action;
    uint8_t locus;
};

constexpr ErrorDetail error_detail(uint16_t error) {
    // Classes: 1 out of resource, 2 temporary, 3 authorization, 5 hardware, 7 application,
    // 8 not found, 0Ch already exists, 0Dh unknown. Actions: 3 retry after the user is asked,
    // 4 abort after cleanup, 5 abort at once, 7 retry after the user intervenes.
    // Loci: 1 unknown, 2 block device, 4 serial device, 5 memory.
    switch (error) {
        case dos_error::FileNotFound:
        case dos_error::PathNotFound:
        case dos_error::NoMoreFiles:
        case dos_error::InvalidDrive:
            return {0x08, 0x03, 0x02};
        case dos_error::TooManyOpenFiles:
            return {0x01, 0x04, 0x01};
        case dos_error::AccessDenied:
        case dos_error::CurrentDirectory:
            return {0x03, 0x03, 0x02};
        case dos_error::InvalidHandle:
        case dos_error::InvalidFunction:
        case dos_error::InvalidAccess:
        case dos_error::InvalidFormat:
        case dos_error::BadEnvironment:
            return {0x07, 0x04, 0x01};
        case dos_error::ArenaTrashed:
        case dos_error::InvalidBlock:
            return {0x07, 0x05, 0x05};
        case dos_error::InsufficientMemory:
            return {0x01, 0x04, 0x05};
        case dos_error::NotSameDevice:
            return {0x0D, 0x03, 0x02};
        case dos_error::WriteProtect:
        case dos_error::NotReady:
            return {0x02, 0x07, 0x02};
        case dos_error::OutOfPaper:
            return {0x02, 0x07, 0x04};
        case dos_error::WriteFault:
        case dos_error::ReadFault:
        case dos_error::GeneralFailure:
            return {0x05, 0x04, 0x01};
        case dos_error::FileExists:
            return {0x0C, 0x03, 0x02};
        default:
            return {0x0D, 0x04, 0x01};
    }
}

}  // namespace platform
