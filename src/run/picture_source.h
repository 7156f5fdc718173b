// What a front end shows: a source of pictures, one at a time, each waited on before the next.
//
// The program's pages come from page_loop; the display tests' harnesses have sources of made-up
// frames. A front end (show_pictures for a display back end, the web page from its requests)
// asks for the first picture, shows it, waits, and hands back what ended the wait:
//
//   for (const shown_picture* picture = source.first(); picture != nullptr;
//        picture = source.after_wait(ended_by))
//       ended_by = show and wait (picture->frame, source.title(*picture, ...));
//
// first and after_wait never block and never end the process; the picture stays valid until the
// next call.
#pragma once

#include <concepts>
#include <string>

#include "frame/display.h"
#include "run/key_wait.h"
#include "run/page_titles.h"

namespace selk {

// A finished picture to show: the frame (the screen, or a poster's tiles) and what it shows,
// for its title. unchanged: the picture shown last stays as it is (a browse key that cannot move
// at the ends of the calendar); the front end only waits for the next key.
struct shown_picture {
    selk_frame frame{};
    title_subject subject;
    bool unchanged = false;
};

// What a front end needs of a source: the first picture (nullptr when there is nothing to
// show); after the wait of the picture shown last, the next one (nullptr when the run is over);
// and the title over a picture, a window's or terminal's, or the form a PNG file keeps.
template <class Source>
concept picture_source = requires(Source& source, const Source& shown_from, const shown_picture& picture,
                                  const key_wait_result& ended_by, bool for_png) {
    { source.first() } -> std::same_as<const shown_picture*>;
    { source.after_wait(ended_by) } -> std::same_as<const shown_picture*>;
    { shown_from.title(picture, for_png) } -> std::convertible_to<std::string>;
};

}  // namespace selk
