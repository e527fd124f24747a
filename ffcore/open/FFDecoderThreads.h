/* For tests: the number of threads every software video decoder is opened with from now on
 * (0: one per core, as the library counts them), and the number the session's video decoder
 * runs on now (1 for one without threads). */
#ifndef FFCORE_OPEN_FFDECODERTHREADS_H
#define FFCORE_OPEN_FFDECODERTHREADS_H

struct FFSession;

void ffcore_set_decoder_threads_for_tests(int count);
int ffcore_video_decoder_threads(FFSession *s);
/* While held, the frame-threaded decoders that take over from the first picture's are not
 * opened (their opener waits): a test sees what comes before they are ready. Release it before
 * the session closes. */
void ffcore_hold_frame_threads_for_tests(bool held);
/* Whether the session's frame-threaded decoder has been opened (it takes over at the next read
 * of a picture, or has already). */
bool ffcore_frame_threads_ready_for_tests(FFSession *s);

#endif
