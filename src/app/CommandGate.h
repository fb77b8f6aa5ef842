// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <utility>

namespace penumbrix {

// Lets one long command run at a time. The window's long commands let events through (or wait
// in a modal dialog), so without it a second press of a button would start a second command
// inside the first. A command holds its pass while it runs; one that goes on after its
// handler returns keeps the pass until it ends.
class CommandGate {
  public:
    class Pass {
      public:
        Pass(Pass&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        Pass& operator=(Pass&&) = delete;
        ~Pass() {
            if (m_gate) m_gate->m_held = false;
        }

      private:
        friend class CommandGate;
        explicit Pass(CommandGate& gate) : m_gate(&gate) { gate.m_held = true; }
        CommandGate* m_gate;
    };

    // A pass, or none while another command holds one.
    std::optional<Pass> tryEnter() {
        if (m_held) return std::nullopt;
        return Pass(*this);
    }
    bool isHeld() const { return m_held; }

  private:
    bool m_held = false;
};

}  // namespace penumbrix
