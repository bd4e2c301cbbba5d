// The formatter: directives "%" [0] [width] [l] code, the output area and its limit.
#include "tsr/monitor/format.h"

#include "tsr/monitor/convert.h"
#include "tsr/monitor/tones.h"
#include "tsr/window/output.h"

namespace tsr {

namespace {

constexpr uint16_t kOverrunHz = 700;
constexpr int kMaxWidthDigits = 2;
constexpr uint8_t kDosTerminate = 0x4C;
constexpr uint8_t kExitFailure = 1;

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool Printable(uint8_t c) {
    return c >= 0x20 && c < 0x80;
}

class Formatter {
  public:
    Formatter(Resident& r, Words args) : r_(r), out_(r.data().out), args_(args) {}

    void Run(uint16_t format) {
        pos_ = out_._IOA;
        for (uint16_t f = format; !ended_;) {
            uint8_t c = r_.peek(f++);
            if (c == 0) break;
            if (c != '%') {
                Put(c);
                continue;
            }
            c = r_.peek(f++);
            const uint8_t fill = c == '0' ? '0' : ' ';
            int width = -1;
            for (int digits = 0; digits < kMaxWidthDigits && IsDigit(c); ++digits) {
                width = (width < 0 ? 0 : width * 10) + (c - '0');
                c = r_.peek(f++);
            }
            const bool is_long = c == 'l';
            if (is_long) c = r_.peek(f++);
            if (c == 0) break;
            Directive(c, fill, width, is_long);
        }
        // Every character stored is followed by a NUL; this one ends a text left empty. It
        // comes only now: a text formatted onto itself must not lose its first character.
        if (!ended_ && pos_ <= out_._END_IOA) r_.poke(pos_, 0);
        if (out_.flush) Flush();
    }

  private:
    uint16_t NextArg() { return next_ < args_.size() ? args_[next_++] : 0; }
    uint32_t NextLong() {
        const uint16_t low = NextArg();
        return low | uint32_t{NextArg()} << 16;
    }
    uint16_t NumberBuffer() const { return r_.offset_of(out_.number); }

    void Directive(uint8_t code, uint8_t fill, int width, bool is_long) {
        const uint16_t number = NumberBuffer();
        if (is_long && code != 'd' && code != 'x') return Invalid(code);
        switch (code) {
            case '%':
                Put('%');
                break;
            case 'd': {
                const uint16_t length = is_long ? CONVLI_D(r_, number, kMaxNumberText, NextLong())
                                                : STCI_D(r_, number, kMaxNumberText, NextArg());
                PutNumber(length, fill, width);
                break;
            }
            case 'x': {
                uint16_t length;
                if (is_long)
                    length = CONVLI_H(r_, number, kMaxNumberText, NextLong());
                else if (width == 2)  // two digits show only the low byte
                    length = STCB_H(r_, number, kMaxNumberText, NextArg());
                else
                    length = STCI_H(r_, number, kMaxNumberText, NextArg());
                PutNumber(length, fill, width);
                break;
            }
            case 'c':
                Put(static_cast<uint8_t>(NextArg()));
                break;
            case 's':
                PutText(NextArg());
                break;
            case 'b':
                Dump(NextArg(), width, 1);
                break;
            case 'i':
                Dump(NextArg(), width, 2);
                break;
            case 't':
                DumpText(NextArg(), width);
                break;
            default:
                Invalid(code);
                break;
        }
    }

    // The converted number, filled in front to the width; a "0" fill goes after the sign.
    void PutNumber(uint16_t length, uint8_t fill, int width) {
        const uint16_t number = NumberBuffer();
        uint16_t i = 0;
        if (fill == '0' && r_.peek(number) == '-') {
            Put('-');
            i = 1;
        }
        for (int pad = width - length; pad > 0; --pad)
            Put(fill);
        for (; i < length; ++i)
            Put(r_.peek(static_cast<uint16_t>(number + i)));
    }

    // Reads one character ahead, so that a text formatted onto itself stays whole although
    // every stored character is followed by a NUL.
    void PutText(uint16_t text) {
        uint8_t c = r_.peek(text);
        while (c != 0 && !ended_) {
            const uint8_t next = r_.peek(static_cast<uint16_t>(text + 1));
            Put(c);
            ++text;
            c = next;
        }
    }

    // count items of item_bytes each, as hexadecimal digits and a blank. A directive without a
    // count shows nothing.
    void Dump(uint16_t source, int count, int item_bytes) {
        const uint16_t number = NumberBuffer();
        for (int i = 0; i < count && !ended_; ++i) {
            const auto at = static_cast<uint16_t>(source + i * item_bytes);
            const uint16_t length = item_bytes == 1
                                        ? STCB_H(r_, number, kMaxNumberText, r_.peek(at))
                                        : STCI_H(r_, number, kMaxNumberText, r_.peek16(at));
            PutNumber(length, '0', item_bytes * 2);
            Put(' ');
        }
    }

    void DumpText(uint16_t source, int count) {
        for (int i = 0; i < count && !ended_; ++i) {
            const uint8_t c = r_.peek(static_cast<uint16_t>(source + i));
            Put(Printable(c) ? c : '.');
        }
    }

    // Shown on the screen whatever the output area, and the format goes on.
    void Invalid(uint8_t code) {
        INT10IOM(r_, r_.text(Text::InvalidCode));
        iopicu(r_, static_cast<uint16_t>((r_.data().video._IOATTR & 0xFF) << 8 | code));
    }

    void Put(uint8_t c) {
        if (ended_) return;
        const uint16_t end = out_._END_IOA;
        if (pos_ > end) {  // an area that ends before it begins: nothing may be written
            BEEP(r_, kOverrunHz);
            ended_ = true;
            return;
        }
        if (pos_ == end) {
            r_.poke(pos_, 0);
            ended_ = true;
            return;
        }
        r_.poke(pos_, c);
        r_.poke(static_cast<uint16_t>(pos_ + 1), 0);
        ++pos_;
        if (pos_ != end) return;
        if (out_.LOADONLY) {
            ended_ = true;
            return;
        }
        Flush();  // the screen takes a full buffer and the area is used again
        pos_ = out_._IOA;
        r_.poke(pos_, 0);
    }

    void Flush() { INT10IOM(r_, out_._IOA); }

    Resident& r_;
    OutputState& out_;
    Words args_;
    std::size_t next_ = 0;
    uint16_t pos_ = 0;
    bool ended_ = false;
};

}  // namespace

void SetOutputArea(Resident& r) {
    OutputState& out = r.data().out;
    out._IOA = r.offset_of(out.TAPE);
    out._END_IOA = static_cast<uint16_t>(out._IOA + TAPELEN - 1);
}

void TTPRINTF(Resident& r, uint16_t format, Words args) {
    if (r.data().out._IOA == 0) {
        INT10IOM(r, r.text(Text::NoDirectIo));
        platform::Regs regs;
        regs.ax = kDosTerminate << 8 | kExitFailure;  // AH=4Ch end the program
        r.int86(0x21, regs);
        return;
    }
    Formatter(r, args).Run(format);
}

void mmprintf(Resident& r, uint16_t dest, uint16_t limit, uint16_t format, Words args) {
    OutputState& out = r.data().out;
    const uint16_t saved_start = out._IOA;
    const uint16_t saved_end = out._END_IOA;
    const uint8_t saved_mode = out.LOADONLY;
    const uint8_t saved_flush = out.flush;
    out._IOA = dest;
    out._END_IOA = limit;
    out.LOADONLY = 1;
    out.flush = 0;
    TTPRINTF(r, format, args);
    out.LOADONLY = saved_mode;
    out.flush = saved_flush;
    out._IOA = saved_start;
    out._END_IOA = saved_end;
}

}  // namespace tsr
