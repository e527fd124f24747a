/* How software video decoders use threads. For tests: the number of threads every software
 * video decoder is opened with from now on (0: as the machine's free cores give), and the number
 * the session's video decoder runs on now (1 for one without threads). */
#ifndef FFCORE_OPEN_FFDECODERTHREADS_H
#define FFCORE_OPEN_FFDECODERTHREADS_H

struct FFSession;

void ffcore_set_decoder_threads_for_tests(int count);
int ffcore_video_decoder_threads(FFSession *s);
/* The video decoders the session has opened since it was created: the open's, the
 * frame-threaded one that takes over from the first picture's, a software fallback's. */
int ffcore_video_decoders_opened_for_tests(FFSession *s);

/* Whether a medium of this codec (an AVCodecID) shown from its start decodes its first picture
 * on a decoder of its own, without frame threads, before the steady decoder, opened with
 * `steady_threads` (as ffcore_steady_decoder_threads gives), takes over. */
bool ffcore_has_first_picture_decoder(int codec, int steady_threads);
/* The thread count a software video decoder of this codec (an AVCodecID) is opened with for
 * steady decoding, on a machine of `cores` processors running `load` tasks besides the caller
 * (NaN when unknown): 0 for the library's own count (one a core); on a busy machine (more than
 * 2.5 tasks a core) one thread for MPEG-2 and AV1 and four frame threads for the others. */
int ffcore_steady_decoder_threads(int codec, int cores, double load);
/* What the machine runs besides the caller now, in tasks: the lower of the last minute's load
 * average and the tasks running at this moment; NaN when unknown. */
double ffcore_machine_load();
/* ffcore_steady_decoder_threads for this machine now, or the count the tests set. */
int ffcore_steady_threads_now(int codec);
/* While held, the frame-threaded decoders that take over from the first picture's are not
 * opened (their opener waits): a test sees what comes before they are ready. Release it before
 * the session closes. */
void ffcore_hold_frame_threads_for_tests(bool held);
/* Whether the session's frame-threaded decoder has been opened (it takes over at the next read
 * of a picture, or has already). */
bool ffcore_frame_threads_ready_for_tests(FFSession *s);

#endif
