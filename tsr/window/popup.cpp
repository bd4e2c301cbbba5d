// The note window: opening over the user's screen, the key loop with its live time header,
// the time corrections, the parameter display and screen, the diagnostic line and dump, and
// closing with the save of the call record.
#include "tsr/window/popup.h"

#include <cstring>

#include "platform/bda.h"
#include "tsr/monitor/call_timer.h"
#include "tsr/monitor/dump.h"
#include "tsr/monitor/format.h"
#include "tsr/monitor/note_timer.h"
#include "tsr/monitor/param_screen.h"
#include "tsr/monitor/params.h"
#include "tsr/window/call_record.h"
#include "tsr/window/cursor.h"
#include "tsr/window/dos_file.h"
#include "tsr/window/keys.h"
#include "tsr/window/note_editor.h"
#include "tsr/window/output.h"
#include "tsr/window/screen_save.h"
#include "tsr/window/video.h"

namespace tsr {

namespace {

namespace bda = platform::bda;

constexpr uint8_t kDosIdle = 0x28;
constexpr int32_t kHoursPerDay = 24;
constexpr uint8_t kToggleBits = 0xF0;  // Insert, Caps Lock, Num Lock, Scroll Lock
constexpr int32_t kLeastFreePool = 1000;
constexpr uint16_t kParagraph = 16;
constexpr uint8_t kWindowRows = 7;
constexpr uint8_t kClearedRows = 8;  // the window and the empty row under it
// Rows saved under the window, the F9 display and the F7 screen; Open fails unless all nine window
// rows are saved.
constexpr uint16_t kWindowSaveRows = 9;
constexpr uint16_t kDisplaySaveRows = 8;
constexpr uint16_t kScreenSaveRows = 10;
constexpr uint8_t kRightBorder = 0xB3;
constexpr uint8_t kLastColumn = 79;
constexpr uint16_t kMessageAt = Position(0, 10);
constexpr uint16_t kTitleAt = Position(1, 3);
// Offsets from the window's origin.
constexpr uint16_t kHeaderAt = Position(1, 33);
constexpr uint16_t kDiagnosticAt = Position(5, 0);
// Rows of the parameter display and the parameter screen.
constexpr uint16_t kDisplayTitleAt = Position(0, 18);
constexpr uint8_t kDisplayMinimumRow = 1;
constexpr uint8_t kDisplayOnHookRow = 2;
constexpr uint8_t kDisplayFileRow = 3;
constexpr uint8_t kDisplayBottomRow = 4;
constexpr uint8_t kDisplayClearedRow = 5;
constexpr uint8_t kScreenBottomRow = 9;

// The seven rows drawn in order from the window's top-left; the static_asserts keep each text
// exactly 80 columns, one full screen row.
constexpr Text kWindowLines[kWindowRows] = {
    Text::WindowTop,     Text::WindowHeader, Text::WindowTextRow, Text::WindowTextRow,
    Text::WindowTextRow, Text::WindowKeys,   Text::WindowBottom};
constexpr std::size_t kWindowColumns = 80;
static_assert(kTexts[static_cast<std::size_t>(Text::WindowTop)].size() == kWindowColumns);
static_assert(kTexts[static_cast<std::size_t>(Text::WindowHeader)].size() == kWindowColumns);
static_assert(kTexts[static_cast<std::size_t>(Text::WindowTextRow)].size() == kWindowColumns);
static_assert(kTexts[static_cast<std::size_t>(Text::WindowKeys)].size() == kWindowColumns);
static_assert(kTexts[static_cast<std::size_t>(Text::WindowBottom)].size() == kWindowColumns);

// KeyLoop runs while the state is at least kEditing; F1 and F10 drop it to kSave or kDontSave, and
// only kSave makes Close store the record. It starts as kDontSave, so a failed Open saves nothing.
enum WindowState : uint8_t { kDontSave = 0, kSave = 1, kEditing = 10 };

// The unsigned count read as signed, so that corrections can go below zero and be tested.
int32_t Ticks(const TimeRecord& record) {
    return static_cast<int32_t>(static_cast<uint32_t>(record.count));
}
void SetTicks(TimeRecord& record, int32_t ticks) {
    record.count = static_cast<uint32_t>(ticks);
}

uint16_t EndOf(const Resident& r, uint16_t text) {
    while (r.peek(text) != 0)
        ++text;
    return text;
}

uint16_t Offset(uint16_t origin, uint16_t position) {
    return static_cast<uint16_t>(origin + position);
}

// One opening of the window: what lives from its opening to its closing.
class NoteWindow {
  public:
    // ticks_per_day_ is 24 times dcph, the bound AdjustTimes keeps the start within.
    explicit NoteWindow(Resident& r)
        : r_(r),
          dg_(r.data()),
          timer_(dg_.timer),
          origin_(dg_.params.PARITHA),
          ticks_per_day_(kHoursPerDay * static_cast<int32_t>(uint32_t{dg_.timer.dcph})) {}

    void Run() {
        // Close runs even when Open fails, so the shift flags and the cursor are put back.
        if (Open()) KeyLoop();
        Close();
    }

  private:
    uint16_t text(Text t) const { return r_.text(t); }
    uint16_t fname() const { return r_.offset_of(dg_.note.fname); }
    uint16_t header() const { return r_.offset_of(dg_.note.header_text); }

    void WaitKey() { getfore(r_); }

    void Message(std::initializer_list<uint16_t> texts) {
        ATLOC1(r_, kMessageAt);
        MULTIPUT(r_, texts);
    }

    // Everything up to the first key; false when the window must close at once.
    bool Open() {
        std::memset(dg_.note.x, ' ', sizeof dg_.note.x);
        VIDINIT(r_);
        fixfile(r_, fname(), dg_.params.P.PFILENAM);
        opened_at_ = GETCUR1(r_);
        toggles_ =
            static_cast<uint8_t>(r_.memory().peek16(bda::kSegment, bda::ShiftFlags) & kToggleBits);

        const uint16_t buffers_end = ivec(r_);
        // Room in bytes between the PARAG paragraphs and the buffers' span from EAM: with PARAG
        // 200 and buffers ending 1500 bytes past EAM, 3200 - 1500 = 1700, which passes.
        const int32_t free_room = int32_t{dg_.PARAG} * kParagraph - (buffers_end - dg_.EAM);
        if (free_room <= kLeastFreePool) {
            ATLOC1(r_, kMessageAt);
            ffoutput(r_, kStandardError, text(Text::NoMemoryForPool));
            WaitKey();
            return false;
        }
        dimensio(r_, buffers_end, static_cast<uint16_t>(free_room));

        show_all_ = true;
        refresh_ = true;
        if (Ticks(timer_.tlo) == Ticks(timer_.tlo2) && Ticks(timer_.tlo2) == Ticks(timer_.tlo3)) {
            // Opened by the hot key with no call in hand: the call is the moment of opening.
            gttae(r_);
            timer_.tlo.count = timer_.tlo2.count;
            SetTicks(timer_.tlo3, 0);
            tlox_ = 0;
        }
        FormatStart();

        ATLOC1(r_, origin_);
        // The nine rows under the window are saved before anything is drawn; Close restores them
        // from window_.
        if (vid2mem1(r_, window_, kWindowSaveRows, kSaveBoth) < kWindowSaveRows) {
            Message({text(Text::NoMemoryForWindow)});
            WaitKey();
            return false;
        }
        // Creates the note file if it is missing; 0 means it can be neither found nor created.
        if (ifnot(r_, fname()) == 0) {
            Message({fname(), text(Text::BadFileName)});
            WaitKey();
            return false;
        }

        // Clears the top eight rows and sets _IORAP, so xcol_rig keeps moving the cursor even from
        // the last column.
        rollup(r_, kClearedRows, 0);
        dg_.video._IORAP = 1;
        ATLOC1_0(r_);
        for (Text line : kWindowLines)
            INT10IOM(r_, text(line));
        ATLOC1(r_, kTitleAt);
        MULTIPUT(r_, {text(Text::ProductName), r_.offset_of(dg_.VION), text(Text::Contact)});

        get_date(r_);
        FormatRecordDate(r_);

        // Set last, so KeyLoop runs only after every step above succeeded; tlox_ starts from the
        // current elapsed time.
        state_ = kEditing;
        grid_ = NoteGrid{};
        atloc3(r_, kGridTop, kGridLeft);
        tlox_ = Ticks(timer_.tlo3);
        return true;
    }

    void KeyLoop() {
        // The header is checked on every pass; refresh_ stays set only while the timer runs, so
        // with it stopped the header is drawn once per request. INT 28h runs while no key waits.
        while (state_ >= kEditing) {
            RefreshHeader();
            refresh_ = timer_.atimeron != 0;
            if (!a_finger(r_)) {
                platform::Regs regs;
                r_.int86(kDosIdle, regs);
                continue;
            }
            Act(MGETCH(r_));
        }
    }

    void Act(int16_t key) {
        switch (key) {
            case key::F1:
                state_ = kSave;
                break;
            case key::F10:
                state_ = kDontSave;
                break;
            case key::F4:
                // XOR with 0xFF swaps 0 and 0xFF; togtim and hook2 are then called with the new
                // state in place.
                timer_.atimeron = static_cast<uint8_t>(timer_.atimeron ^ 0xFF);
                timer_.atimertt = static_cast<uint8_t>(togtim(r_));
                hook2(r_);
                break;
            case key::F5:
                // F5 and F6 move the start back or forward by dcpm ticks; AdjustTimes then keeps
                // it within the day and recomputes the elapsed time.
                SetTicks(timer_.tlo,
                         Ticks(timer_.tlo) - static_cast<int32_t>(uint32_t{timer_.dcpm}));
                AdjustTimes();
                break;
            case key::F6:
                SetTicks(timer_.tlo,
                         Ticks(timer_.tlo) + static_cast<int32_t>(uint32_t{timer_.dcpm}));
                AdjustTimes();
                break;
            case key::F9:
                ShowParameters();
                break;
            case key::F7:
                EditParameters();
                break;
            case key::F8:
                WriteDump(r_);
                break;
            case key::AltX:
                ShowDiagnostics();
                break;
            default:
                EditNote(r_, grid_, key);
                break;
        }
    }

    void FormatStart() {
        // The start time is formatted into the header text and start_end_ keeps where it ends, so
        // RefreshHeader can rewrite the stop and elapsed times after it without touching it.
        time2a(r_, r_.offset_of(&timer_.tlo), text(Text::FormatStart), header());
        start_end_ = EndOf(r_, header());
    }

    // The stop and elapsed times, redrawn when asked for and, while the timer runs, once per
    // second of growth. A new opening and a time correction show at once.
    void RefreshHeader() {
        if (!refresh_) return;
        bool show = true;
        if (timer_.atimeron != 0) {
            gttae(r_);
            // A negative elapsed time resets the start to the stop and the elapsed time to zero.
            if (Ticks(timer_.tlo3) < 0) {
                timer_.tlo.count = timer_.tlo2.count;
                SetTicks(timer_.tlo3, 0);
                tlox_ = 0;
            }
            // With tlox_ at 100 and dcps at 18, a redraw waits until tlo3 reaches 118.
            show = show_all_ ||
                   Ticks(timer_.tlo3) - tlox_ >= static_cast<int32_t>(uint32_t{timer_.dcps});
        }
        show_all_ = false;
        if (!show) return;
        tlox_ = Ticks(timer_.tlo3);
        // Stop goes right after the start and elapsed right after the stop; the whole header is
        // drawn at origin_ plus row 1, column 33 and the cursor put back.
        time2a(r_, r_.offset_of(&timer_.tlo2), text(Text::FormatStop), start_end_);
        time2a(r_, r_.offset_of(&timer_.tlo3), text(Text::FormatElapsedShown),
               EndOf(r_, start_end_));
        const uint16_t cursor = GETCUR1(r_);
        ATLOC1(r_, Offset(origin_, kHeaderAt));
        INT10IOM(r_, header());
        ATLOC1(r_, cursor);
    }

    // After F5 or F6: the start within the day, the elapsed time never below zero.
    void AdjustTimes() {
        // With a day of T ticks and stop 30: a start of -5 becomes T - 5, the three records are
        // marked past midnight and tlo4_ becomes T, so elapsed is 30 + T - (T - 5) = 35. A start
        // of T or more becomes 0, with tlo4_ and the past-midnight marks cleared.
        int32_t start = Ticks(timer_.tlo);
        if (start < 0) {
            start += ticks_per_day_;
            SetPastMidnight(1);
            tlo4_ = ticks_per_day_;
        }
        if (start >= ticks_per_day_) {
            start = 0;
            tlo4_ = 0;
            SetPastMidnight(0);
        }
        SetTicks(timer_.tlo, start);
        // tlo4_ keeps its value across corrections in one opening, so later F5 or F6 presses still
        // count the day crossed.
        int32_t elapsed = Ticks(timer_.tlo2) + tlo4_ - start;
        tlox_ = elapsed;
        // A start after the stop, e.g. start 50 and stop 30 with tlo4_ 0, gives -20: the start is
        // set to the stop and elapsed to 0.
        if (elapsed < 0) {
            timer_.tlo.count = timer_.tlo2.count;
            elapsed = 0;
            tlox_ = 0;
        }
        SetTicks(timer_.tlo3, elapsed);
        FormatStart();
        refresh_ = true;
        show_all_ = true;
    }

    void SetPastMidnight(uint8_t value) {
        timer_.tlo.past_midnight = value;
        timer_.tlo2.past_midnight = value;
        timer_.tlo3.past_midnight = value;
    }

    void RightBorder() {
        CLR2END(r_);
        ATLOC1(r_, Position(RowOf(GETCUR1(r_)), kLastColumn));
        iopiin(r_, static_cast<uint16_t>(dg_.video._IOATTR << 8 | kRightBorder));
    }

    // F9: the minimum, the switch sense and the note file over the window, until a key.
    void ShowParameters() {
        // The eight rows under the window are saved into a buffer of their own, restored and
        // released after the key, with the cursor put back where it was.
        const uint16_t cursor = GETCUR1(r_);
        ATLOC1(r_, origin_);
        uint16_t saved = 0;
        vid2mem1(r_, saved, kDisplaySaveRows, kSaveBoth);

        ATLOC1(r_, kDisplayTitleAt);
        INT10IOM(r_, text(Text::ParamDisplayTitle));
        const Parameters& p = dg_.params;
        atloc3(r_, kDisplayMinimumRow, 1);
        // Integer division drops any part second: a PTIME one tick short of two seconds shows as
        // 1.
        TTPRINTF(r_, text(Text::ParamDisplayMinimum),
                 {static_cast<uint16_t>(p.P.PTIME / kTicksPerSecond)});
        RightBorder();
        atloc3(r_, kDisplayOnHookRow, 1);
        // The switch shows open when gcaonh and digiline share a set bit.
        const bool open = (p.gcaonh & p.digiline) != 0;
        TTPRINTF(r_, text(Text::ParamDisplayOnHook),
                 {text(open ? Text::SwitchOpen : Text::SwitchClosed)});
        RightBorder();
        atloc3(r_, kDisplayFileRow, 1);
        MULTIPUT(r_, {text(Text::ParamDisplayFile), fname()});
        RightBorder();
        atloc3(r_, kDisplayBottomRow, 0);
        INT10IOM(r_, text(Text::WindowBottom));
        atloc3(r_, kDisplayClearedRow, 0);
        CLR2END(r_);

        WaitKey();
        ATLOC1(r_, origin_);
        unfold_a(r_, saved);
        ReleaseFrom(r_, saved);
        ATLOC1(r_, cursor);
    }

    // F7: the parameter screen over the window, then the note file's path checked again.
    void EditParameters() {
        // Ten rows are saved, as the parameter screen reaches row 9. Afterwards the file name is
        // rebuilt from PFILENAM and checked; on failure the message stays on the top border, on
        // success the border is redrawn over it.
        const uint16_t cursor = GETCUR1(r_);
        ATLOC1(r_, origin_);
        uint16_t saved = 0;
        vid2mem1(r_, saved, kScreenSaveRows, kSaveBoth);
        atloc3(r_, kScreenBottomRow, 0);
        INT10IOM(r_, text(Text::WindowBottom));
        ATLOC1_0(r_);

        const ParamTables tables = ResidentTables(r_);
        param(r_, tables.record, tables.labels, tables.values);

        ATLOC1(r_, origin_);
        unfold_a(r_, saved);
        ReleaseFrom(r_, saved);
        ATLOC1(r_, cursor);

        fixfile(r_, fname(), dg_.params.P.PFILENAM);
        if (ifnot(r_, fname()) == 0) {
            // The message stays on the top border and the cursor behind it.
            Message({fname(), text(Text::NotValid)});
            WaitKey();
            return;
        }
        ATLOC1_0(r_);
        INT10IOM(r_, text(Text::WindowTop));
        ATLOC1(r_, cursor);
    }

    // Alt-X: the note-window timer's state over the key line, until the window closes.
    void ShowDiagnostics() {
        const uint16_t cursor = GETCUR1(r_);
        ATLOC1(r_, Offset(origin_, kDiagnosticAt));
        // Reads the 16-bit word starting at the field's offset, so each byte field shows together
        // with the byte after it.
        const auto word_at = [&](const uint8_t& field) { return r_.peek16(r_.offset_of(&field)); };
        const auto start = static_cast<uint32_t>(timer_.tlo.count);
        const auto stop = static_cast<uint32_t>(timer_.tlo2.count);
        const auto elapsed = static_cast<uint32_t>(timer_.tlo3.count);
        TTPRINTF(r_, text(Text::DiagnosticLine),
                 {timer_.idit, LowWord(start), HighWord(start), LowWord(stop), HighWord(stop),
                  LowWord(elapsed), HighWord(elapsed), word_at(timer_.atimeron),
                  word_at(timer_.atimerav), word_at(timer_.atimertt),
                  r_.peek16(r_.offset_of(&timer_.aindex))});
        ATLOC1(r_, cursor);
    }

    void Close() {
        // Only F1 with at least one typed character saves the record.
        if (state_ == kSave && grid_.typed == 1) SaveCallRecord(r_);
        // Writes back only the toggle bits kept at opening, as one byte: the low four bits of the
        // shift flags byte become 0.
        r_.memory().poke8(bda::kSegment, bda::ShiftFlags, toggles_);
        ATLOC1_0(r_);
        // Restores the nine rows saved by Open, then the cursor from before the window.
        unfold_a(r_, window_);
        ATLOC1(r_, opened_at_);
    }

    Resident& r_;
    ResidentData& dg_;
    NoteTimer& timer_;
    const uint16_t origin_;
    const int32_t ticks_per_day_;

    uint8_t state_ = kDontSave;
    NoteGrid grid_;
    bool refresh_ = true;
    bool show_all_ = true;
    // tlox_ is the elapsed time last shown, tlo4_ the ticks added for a day crossed by a
    // correction, start_end_ the header offset after the start time, window_ what vid2mem1 saved
    // for Close.
    int32_t tlox_ = 0;
    int32_t tlo4_ = 0;
    uint16_t start_end_ = 0;
    uint16_t opened_at_ = 0;
    uint8_t toggles_ = 0;
    uint16_t window_ = 0;
};

}  // namespace

void popup2(Resident& r) {
    NoteWindow(r).Run();
}

}  // namespace tsr
