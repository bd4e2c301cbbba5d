// The headless script parser.
#include "platform/script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/machine.h"

namespace platform {

namespace {

// The cast to unsigned char keeps bytes above 0x7F out of the negative values that std::tolower
// does not accept.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool parse_number(const std::string& word, uint64_t& value, int base = 10) {
    // An empty word would leave end on its terminating zero and pass the check below, so it is
    // rejected here.
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtoull(word.c_str(), &end, base);
    // Succeeds only when strtoull consumed the whole word: "12x" fails, while "12" sets value to
    // 12.
    return *end == 0;
}

// The text of a "type" line: C-style escapes \r \n \t \e \\ and \xHH; surrounding double
// quotes are optional and keep leading or trailing blanks.
std::string unescape(std::string_view text, int line) {
    // Quotes are stripped only when they stand at both ends; a lone '"' stays as it is.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept literally.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        char e = text[++i];
        switch (e) {
            case 'r':
                out.push_back('\r');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'e':
                out.push_back('\x1B');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'x': {
                uint64_t v = 0;
                // Here i is at the 'x', so the two digits at i+1 and i+2 must both exist. For
                // example, "\x1B" yields the byte 0x1B.
                if (i + 2 >= text.size() ||
                    !parse_number(std::string(text.substr(i + 1, 2)), v, 16))
                    throw ScriptError(line, "\\x needs two hexadecimal digits");
                out.push_back(static_cast<char>(v));
                // Lands on the second digit, which the loop's ++i then passes.
                i += 2;
                break;
            }
            default:
                throw ScriptError(line, std::string("unknown escape \\") + e);
        }
    }
    return out;
}

// Holds a parsed line until the whole script is known to be good.
struct Event {
    uint64_t tick;
    Timeline::Action action;
};

// Turns one line into a closure run at its tick. Every check throws ScriptError with the line
// number while loading, not when the tick comes. Arguments are the whitespace-split words; "type"
// uses the raw remainder instead.
Timeline::Action parse_action(const std::string& verb, std::istringstream& rest,
                              const std::string& remainder, int line, const ScriptHooks& hooks) {
    std::vector<std::string> args;
    for (std::string w; rest >> w;)
        args.push_back(w);
    auto need = [&](size_t n) {
        if (args.size() < n) throw ScriptError(line, "\"" + verb + "\" needs more words");
    };
    if (verb == "key") {
        need(1);
        // Key names are checked now rather than when the tick comes.
        for (const auto& chord : args)
            if (!Keyboard::valid_chord(chord))
                throw ScriptError(line, "unknown key \"" + chord + "\"");
        return [args](Machine& m) {
            for (const auto& chord : args)
                m.keyboard().tap(chord);
        };
    }
    if (verb == "press" || verb == "release") {
        need(1);
        for (const auto& name : args)
            if (!Keyboard::valid_chord(name))
                throw ScriptError(line, "unknown key \"" + name + "\"");
        bool press = verb == "press";
        return [args, press](Machine& m) {
            for (const auto& name : args)
                press ? m.keyboard().press(name) : m.keyboard().release(name);
        };
    }
    if (verb == "type") {
        std::string text = unescape(remainder, line);
        return [text](Machine& m) { m.keyboard().type(text); };
    }
    if (verb == "switch") {
        need(1);
        std::string state = lower(args[0]);
        if (state != "open" && state != "closed")
            throw ScriptError(line, "switch is open or closed");
        bool closed = state == "closed";
        return [closed](Machine& m) { m.gameport().set_button(0, closed); };
    }
    if (verb == "buttons" || verb == "bounce") {
        need(1);
        std::vector<uint8_t> values;
        for (const auto& a : args) {
            uint64_t v;
            if (!parse_number(a, v, 16) || v > 0xFF)
                throw ScriptError(line, "\"" + a + "\" is not a hexadecimal byte");
            values.push_back(static_cast<uint8_t>(v));
        }
        // "buttons" uses only the first byte and ignores any further ones.
        if (verb == "buttons") return [v = values[0]](Machine& m) { m.gameport().set_buttons(v); };
        // "bounce" queues each byte separately, in the order written.
        return [values](Machine& m) {
            for (uint8_t v : values)
                m.gameport().bounce({v});
        };
    }
    if (verb == "printer") {
        need(1);
        std::string state = lower(args[0]);
        if (state != "online" && state != "offline")
            throw ScriptError(line, "printer is online or offline");
        // A printer line on a host without the hook fails at load time. A "screen" line without
        // its hook just does nothing at its tick.
        if (!hooks.printer) throw ScriptError(line, "this host has no printer");
        bool online = state == "online";
        auto hook = hooks.printer;
        return [hook, online](Machine& m) { hook(m, online); };
    }
    if (verb == "screen") {
        auto hook = hooks.dump_screen;
        return [hook](Machine& m) {
            if (hook) hook(m);
        };
    }
    if (verb == "quit") {
        uint64_t status = 0;
        if (!args.empty() && !parse_number(args[0], status))
            throw ScriptError(line, "quit takes a number");
        int code = static_cast<int>(status);
        // Ends the run by throwing MachineStop with the status cast to int, so "quit 3" exits with
        // 3 and a bare "quit" exits with 0.
        return [code](Machine&) { throw MachineStop("end of script", code); };
    }
    // An action that does nothing, so the timeline still holds an event at this tick.
    if (verb == "wait") return [](Machine&) {};
    throw ScriptError(line, "unknown word \"" + verb + "\"");
}

}  // namespace

void load_script(std::string_view text, Timeline& timeline, const ScriptHooks& hooks) {
    std::vector<Event> events;
    uint64_t tick = 0;
    std::istringstream lines{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // A "#" starts a comment, except inside the text of a "type" line.
        std::istringstream words(raw);
        std::string word;
        // Skips blank lines and lines whose first word starts with '#'.
        if (!(words >> word) || word[0] == '#') continue;
        word = lower(word);
        if (word == "at" || word == "after") {
            std::string n;
            uint64_t value;
            if (!(words >> n) || !parse_number(n, value))
                throw ScriptError(number, "\"" + word + "\" needs a tick count");
            // "at" sets the tick, while "after" adds to the previous one: "at 10" then "after 5"
            // gives 15. A line with neither keeps the tick, because tick outlives the loop.
            tick = word == "at" ? value : tick + value;
            if (!(words >> word)) throw ScriptError(number, "nothing to do at this tick");
            word = lower(word);
        }
        std::string remainder;
        std::getline(words, remainder);
        if (word != "type") {
            size_t hash = remainder.find('#');
            // Everything from '#' on is dropped, so "key F1 # help" yields just F1.
            if (hash != std::string::npos) remainder.erase(hash);
        } else if (!remainder.empty() && remainder[0] == ' ') {
            // Only the one blank separating "type" from its text is dropped; "type  hi" types "
            // hi".
            remainder.erase(0, 1);
        }
        std::istringstream rest(remainder);
        events.push_back({tick, parse_action(word, rest, remainder, number, hooks)});
    }
    // Events reach the timeline only after every line has parsed, so a ScriptError leaves the
    // timeline as it was.
    for (auto& e : events)
        timeline.at(e.tick, std::move(e.action));
}

std::string_view script_help() {
    return "  at N WORDS | after N WORDS | WORDS     (tick N since power-on / N ticks later)\n"
           "  key CHORD...        tap keys: F1 Enter Esc Alt+1 Ctrl+T Shift+Tab Up PgDn ...\n"
           "  press NAME | release NAME\n"
           "  type TEXT           type text; escapes \\r \\n \\t \\e \\b \\\\ \\\" \\xHH\n"
           "  switch open|closed  the line switch on game-port button 1\n"
           "  buttons HH          all four buttons as a port byte (bits 4-7, 1 = open)\n"
           "  bounce HH...        the next port reads before the steady state\n"
           "  printer offline|online\n"
           "  screen              print the screen now\n"
           "  wait                nothing (keeps the machine running to this tick)\n"
           "  quit [STATUS]       end the run\n";
}

}  // namespace platform
