// What a front end shows: a source of pictures, one at a time, each waited on before the next.
//
// The program's pages come from page_loop; the display tests' harnesses have sources of made-up
// frames. A front end (show_pictures for a display back end, the web page from its key events)
// asks for the first picture, shows it, waits, and hands back what ended the wait:
//
//   for (const shown_picture* picture = source.first(); picture != nullptr;
//        picture = source.after_wait(ended_by))
//       ended_by = show and wait (picture->frame, source.title(*picture, ...));
//
// first and after_wait never block and never end the process; the picture stays valid until the
// next call.
#pragma once

#include <string>

#include "driver/key_wait.h"
#include "driver/page_titles.h"
#include "host/display.h"

namespace selk {

// A finished picture to show: the frame (the screen, or a poster's tiles) and what it shows,
// for its title. unchanged: the picture shown last stays as it is (a browse key that cannot move
// at the ends of the calendar); the front end only waits for the next key.
struct shown_picture {
    selk_frame frame{};
    title_subject subject;
    bool unchanged = false;
};

class picture_source {
public:
    virtual ~picture_source() = default;

    // The first picture; nullptr when there is nothing to show.
    virtual const shown_picture* first() = 0;

    // After the wait of the picture shown last: the next picture, or nullptr when the run is over.
    virtual const shown_picture* after_wait(const key_wait_result& ended_by) = 0;

    // The title over the picture: a window's or terminal's, or the form a PNG file keeps.
    virtual std::string title(const shown_picture& picture, bool for_png) const {
        return for_png ? png_title(picture.subject) : window_title(picture.subject);
    }
};

}  // namespace selk
