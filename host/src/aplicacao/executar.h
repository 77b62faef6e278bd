#pragma once

namespace estudix {

// The host's single entry: builds everything in the fixed start-up order, runs the event loop and ends the
// process with the loop's exit code. Never returns.
[[noreturn]] void run(int argc, char** argv);

}  // namespace estudix
