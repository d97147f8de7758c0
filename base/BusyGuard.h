#pragma once
// One command at a time in a window whose commands yield to the event loop (a meter dialogue, a
// modal box): the guard takes the window's busy flag when it is free and gives it back when the
// command ends, however it ends. A command that finds the flag taken is refused.
//
//   BusyGuard command(m_busy);
//   if (!command)
//       return; // a second command from a yield of the first
class BusyGuard {
public:
    explicit BusyGuard(bool& busy) : m_busy(busy), m_acquired(!busy) {
        if (m_acquired)
            m_busy = true;
    }
    ~BusyGuard() {
        if (m_acquired)
            m_busy = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    explicit operator bool() const { return m_acquired; }

private:
    bool& m_busy;
    bool m_acquired;
};
