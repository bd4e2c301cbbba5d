// The I/O port space: devices attach read and write handlers to port numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace platform {

// Each port number holds at most one reader and writer pair, so attaching to a port that already
// has handlers replaces them.
class Ports {
  public:
    using Reader = std::function<uint8_t()>;
    using Writer = std::function<void(uint8_t)>;

    // Holds a port attachment; detaches it when destroyed.
    class Attachment {
      public:
        Attachment() = default;
        Attachment(Ports* ports, uint16_t port) : ports_(ports), port_(port) {}
        // The moved-from attachment is left with a null Ports pointer, so only the new holder
        // detaches the port when it is destroyed.
        Attachment(Attachment&& o) noexcept
            : ports_(std::exchange(o.ports_, nullptr)), port_(o.port_) {}
        Attachment& operator=(Attachment&& o) noexcept {
            // Without this check a self-move would release the port and then copy back a null
            // pointer, silently detaching it.
            if (this != &o) {
                release();
                ports_ = std::exchange(o.ports_, nullptr);
                port_ = o.port_;
            }
            return *this;
        }
        ~Attachment() { release(); }

      private:
        // The erase goes by port number alone, removing whatever handlers the port holds at that
        // moment.
        void release() {
            if (ports_) ports_->handlers_.erase(port_);
            ports_ = nullptr;
        }
        // A plain pointer, so the Ports object must outlive every attachment made on it.
        Ports* ports_ = nullptr;
        uint16_t port_ = 0;
    };

    // The result must be kept: a discarded Attachment is destroyed at once and detaches the
    // handlers just installed.
    [[nodiscard]] Attachment attach(uint16_t port, Reader reader, Writer writer) {
        handlers_[port] = {std::move(reader), std::move(writer)};
        return Attachment(this, port);
    }

    // An unattached port floats high, as on the bus.
    uint8_t in(uint16_t port) const {
        auto it = handlers_.find(port);
        // A missing entry and an entry without a reader both read as 0xFF.
        return it != handlers_.end() && it->second.reader ? it->second.reader() : 0xFF;
    }
    void out(uint16_t port, uint8_t value) {
        auto it = handlers_.find(port);
        // Writes to a port with no writer are dropped.
        if (it != handlers_.end() && it->second.writer) it->second.writer(value);
    }

  private:
    struct Handlers {
        Reader reader;
        Writer writer;
    };
    std::unordered_map<uint16_t, Handlers> handlers_;
};

}  // namespace platform
