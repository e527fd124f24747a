/* A singly linked FIFO of packets, one node per packet. Not locked: the session's
 * queue_lock guards the queues while the reader thread runs. */
#ifndef FFCORE_READER_FFPACKETQUEUE_H
#define FFCORE_READER_FFPACKETQUEUE_H

#include <cstdint>

struct AVPacket;

struct FFPacketNode {
    AVPacket *pkt = nullptr;
    FFPacketNode *next = nullptr;
};

struct FFPacketQueue {
    FFPacketNode *head = nullptr;
    FFPacketNode *tail = nullptr;
    int32_t count = 0;
};

/* Takes ownership of the packet; when no node can be allocated the packet is freed and
 * false is returned. */
bool packet_queue_push(FFPacketQueue *q, AVPacket *pkt);
AVPacket *packet_queue_pop(FFPacketQueue *q);
void packet_queue_flush(FFPacketQueue *q);

#endif
