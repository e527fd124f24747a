/* Fault injection for tests of the reader thread: after `successes` more packet
 * allocations, the reader's allocations fail until the count is set to -1 again; a seek
 * waits `milliseconds` between moving the source and emptying the queues (0: no wait); a held
 * reader reads nothing until it is let go. And what tests wait on: how many times, in any
 * session, a blocking call asked whether to give up while a caller's abort was pending
 * (whether it was told to or not). */
#ifndef FFCORE_READER_FFREADERFAULTS_H
#define FFCORE_READER_FFREADERFAULTS_H

void ffcore_reader_fail_packet_alloc_after(int successes);
void ffcore_seek_pause_after_reposition(int milliseconds);
void ffcore_reader_hold(bool held);
int ffcore_interrupt_aborts_seen(void);

#endif
