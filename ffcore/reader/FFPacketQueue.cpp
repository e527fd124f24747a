/*
 * Pushes at the tail and pops at the head; a popped packet belongs to the caller, who must free it
 * as flush does.
 */
#include "ffcore/reader/FFPacketQueue.h"

#include "ffcore/FFmpeg.h"

#include <new>

bool packet_queue_push(FFPacketQueue *q, AVPacket *pkt)
{
    auto *node = new (std::nothrow) FFPacketNode;
    if (!node) {
        av_packet_free(&pkt);
        return false;
    }
    node->pkt = pkt;
    if (q->tail)
        q->tail->next = node;
    else
        q->head = node;
    q->tail = node;
    q->count++;
    return true;
}

AVPacket *packet_queue_pop(FFPacketQueue *q)
{
    FFPacketNode *node = q->head;
    if (!node)
        return nullptr;
    q->head = node->next;
    // Without this, the next push would link its node to the one deleted below.
    if (!q->head)
        q->tail = nullptr;
    q->count--;
    AVPacket *pkt = node->pkt;
    delete node;
    return pkt;
}

void packet_queue_flush(FFPacketQueue *q)
{
    while (AVPacket *pkt = packet_queue_pop(q))
        av_packet_free(&pkt);
}
