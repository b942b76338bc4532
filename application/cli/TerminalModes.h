#pragma once

#include <termios.h>

namespace nimbrel {

// The modes of a terminal (echo among them) as they were when this was made, set back when it ends, and also when
// SIGINT, SIGTERM or SIGHUP ends the process meanwhile: a program that turns echo off to ask for a password and is
// stopped before it turns it on again leaves the terminal as it found it. Without a terminal it does nothing. One
// at a time in a process.
class TerminalModes
{
public:
    // `terminal` is a terminal's device; by default the process's controlling terminal.
    explicit TerminalModes(const char *terminal = "/dev/tty");
    ~TerminalModes();
    TerminalModes(const TerminalModes &) = delete;
    TerminalModes &operator=(const TerminalModes &) = delete;

    // Whether there was a terminal and its modes were saved.
    bool saved() const;

private:
    int m_fd = -1;
    termios m_modes{};
};

} // namespace nimbrel
