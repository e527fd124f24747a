/* For tests: the number of threads every software video decoder is opened with from now on
 * (0: one per core, as the library counts them), and the number the session's video decoder
 * runs on now (1 for one without threads). */
#ifndef FFCORE_OPEN_FFDECODERTHREADS_H
#define FFCORE_OPEN_FFDECODERTHREADS_H

struct FFSession;

void ffcore_set_decoder_threads_for_tests(int count);
int ffcore_video_decoder_threads(FFSession *s);

#endif
