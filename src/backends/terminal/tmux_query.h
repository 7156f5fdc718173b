// What the program asks of the tmux it runs in: whether the pane lets graphics through to the
// terminal outside, and what that terminal is. tmux is run as a child with a time limit, so a
// tmux server that is stopped or gone never keeps the program waiting, and a stop signal ends
// the asking at once.
#pragma once

#include <string>

namespace selk::terminal {

struct tmux_answers {
    bool answered = false;     // tmux replied in time
    bool passthrough = false;  // allow-passthrough is on for the pane
    std::string client_term;   // the outer terminal's TERM (client_termname)
    std::string features;      // client_termfeatures: "256,RGB,title,..."
    std::string client_type;   // client_termtype: the outer terminal's name and version
};

// Asks the tmux named by $TMUX about the pane in $TMUX_PANE, waiting at most timeout_ms.
tmux_answers ask_tmux(int timeout_ms);

// Parses tmux's one-line answer "passthrough|termname|features|termtype".
tmux_answers read_tmux_answer(const std::string& line);

}  // namespace selk::terminal
