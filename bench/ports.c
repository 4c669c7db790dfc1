/* A message round trip between two threads: one writes a request, the
 * other reads it and writes a reply, which the first reads. Programs built
 * for tessera use two message ports (write_port, read_port); the host
 * builds use two pipes with pthreads, the usual way to pass messages
 * between threads there. */
#include "timer.h"

/* Each trip is one request and one reply, so the two threads pass 2 × 20 000 messages in all. */
#define ROUND_TRIPS 20000

/* Every send and take moves exactly sizeof(request) bytes in one call, and a take that gets fewer
   bytes counts as a failure. */
typedef struct {
    int sequence;
    char payload[28];
} request;

#ifdef __TESSERA__
#include <native.h>

typedef thread_ident thread_handle;
typedef port_ident channel;

static int start_thread(thread_handle *thread, int32_t (*body)(void *), void *data)
{
    *thread = spawn_thread(body, "bench", NORMAL_PRIORITY, data);
    /* Starting takes spawn_thread followed by resume_thread; it succeeds only when the identifier
       is not negative and the resume returns 0. */
    return *thread < 0 || resume_thread(*thread) != 0 ? -1 : 0;
}

static int join_thread(thread_handle thread)
{
    /* The thread's exit value is fetched but not looked at; only wait_for_thread's own result
       decides success. */
    status_code exit_value;
    return wait_for_thread(thread, &exit_value) == 0 ? 0 : -1;
}

static int make_channel(channel *c) { *c = create_port(1, "bench"); return *c < 0 ? -1 : 0; }
static int send_message(channel *c, const request *message)
{
    return write_port(*c, 1, message, sizeof *message);
}
static int take_message(channel *c, request *message)
{
    int32_t code;
    /* The message code written by read_port is ignored; a result other than the full request size,
       including an error, gives -1. */
    return read_port(*c, &code, message, sizeof *message) == (int32_t)sizeof *message ? 0 : -1;
}
static void remove_channel(channel *c) { delete_port(*c); }

#define THREAD_RESULT int32_t
#define THREAD_RETURN return 0
#else
#include <pthread.h>

typedef pthread_t thread_handle;
/* A channel is one pipe: ends[0] is read by take_message and ends[1] is written by send_message. */
typedef struct { int ends[2]; } channel;

static int start_thread(thread_handle *thread, void *(*body)(void *), void *data)
{
    return pthread_create(thread, NULL, body, data) == 0 ? 0 : -1;
}

static int join_thread(thread_handle thread) { return pthread_join(thread, NULL) == 0 ? 0 : -1; }

static int make_channel(channel *c) { return pipe(c->ends); }
static int send_message(channel *c, const request *message)
{
    /* A short write counts as failure, just as a short read does in take_message. */
    return write(c->ends[1], message, sizeof *message) == (ssize_t)sizeof *message ? 0 : -1;
}
static int take_message(channel *c, request *message)
{
    return read(c->ends[0], message, sizeof *message) == (ssize_t)sizeof *message ? 0 : -1;
}
static void remove_channel(channel *c) { close(c->ends[0]); close(c->ends[1]); }

/* These macros let answering_thread keep one body for both thread entry types: int32_t on tessera
   and void * with pthreads. */
#define THREAD_RESULT void *
#define THREAD_RETURN return NULL
#endif

/* Both channels are file-scope so the answering thread reaches them without its data argument, and
   both must exist before that thread starts. */
static channel requests;
static channel replies;

static THREAD_RESULT answering_thread(void *data)
{
    request message;
    int trip;
    (void)data;
    /* This count must match the one in round_trips, since each side waits for exactly one message
       per trip. */
    for (trip = 0; trip < ROUND_TRIPS; trip++) {
        if (take_message(&requests, &message) != 0) bench_fail("cannot read a request");
        /* The raised sequence is the reply's proof that it answers this request; round_trips
           expects trip + 1. */
        message.sequence++;
        if (send_message(&replies, &message) != 0) bench_fail("cannot write a reply");
    }
    THREAD_RETURN;
}

static void round_trips(void)
{
    thread_handle thread;
    /* Only sequence changes between trips; the payload stays "round trip" with its remaining bytes
       zero. */
    request message = {0, "round trip"};
    int trip;
    if (make_channel(&requests) != 0 || make_channel(&replies) != 0) bench_fail("cannot make channels");
    if (start_thread(&thread, answering_thread, NULL) != 0) bench_fail("cannot start a thread");
    /* Strict lockstep: each request waits for its reply before the next is sent. For example, trip
       5 sends sequence 5 and must get 6 back. */
    for (trip = 0; trip < ROUND_TRIPS; trip++) {
        message.sequence = trip;
        if (send_message(&requests, &message) != 0) bench_fail("cannot write a request");
        if (take_message(&replies, &message) != 0) bench_fail("cannot read a reply");
        if (message.sequence != trip + 1) bench_fail("a reply does not answer its request");
    }
    /* Joining before removing the channels means the answering thread has finished all its trips
       before either channel is closed. */
    if (join_thread(thread) != 0) bench_fail("cannot join a thread");
    remove_channel(&requests);
    remove_channel(&replies);
}

int main(void)
{
    bench_run("round-trip-20000", round_trips);
    return 0;
}
