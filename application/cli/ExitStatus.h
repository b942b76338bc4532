#pragma once

namespace nimbrel {

// What the command line's process exit status says; --help, the man page and README list the same values.
enum class ExitStatus {
    done = 0,
    failed = 1,       // a change or a read failed, or no server answered a speed test; the reason is on standard error
    usage = 2,        // the command line is wrong, or a name in it matches nothing
    notAuthorized = 3 // authorization was cancelled or refused, or nothing could ask for it
};

} // namespace nimbrel
