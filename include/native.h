/* The system's native interface: kernel objects (threads, semaphores, areas,
 * images, ports, teams), atomics, spin locks and the time sources. Native
 * calls return a status code or an identifier and never touch errno. */
#ifndef _NATIVE_H
#define _NATIVE_H

#include <stddef.h>
#include <stdint.h>
#include <status.h>

typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef int32_t thread_ident;
typedef int32_t team_ident;
typedef int32_t sem_ident;
typedef int32_t port_ident;
typedef int32_t area_ident;
typedef int32_t image_ident;
typedef int64_t time_usecs;

/* Image information (1076 bytes). */
typedef struct {
    image_ident id;
    int32_t kind;          /* IMAGE_KIND_* */
    int32_t batch;         /* equal for images loaded by one request */
    int32_t init_order;    /* lower is initialised first within its batch */
    uint32_t init_routine; /* address of _init_routine_, or 0 */
    uint32_t term_routine; /* address of _term_routine_, or 0 */
    int32_t device;
    int64_t node;
    char name[1024];
    uint32_t text;
    uint32_t data;
    int32_t text_size;
    int32_t data_size;
} image_info;

enum { IMAGE_KIND_PROGRAM = 1, IMAGE_KIND_LIBRARY = 2, IMAGE_KIND_ADD_ON = 3, IMAGE_KIND_SYSTEM = 4 };

/* Symbol kinds of get_image_symbol and get_nth_image_symbol. */
enum { SYMBOL_TYPE_DATA = 1, SYMBOL_TYPE_TEXT = 2, SYMBOL_TYPE_ANY = 5 };

/* Area information (72 bytes, the start address last). */
typedef struct {
    area_ident area;
    char name[32];
    uint32_t size;
    uint32_t lock;
    uint32_t protection;
    team_ident team;
    uint32_t ram_size;
    uint32_t copy_count;
    uint32_t in_count;
    uint32_t out_count;
    uint32_t address;
} area_info;

/* Area placement rules (the address_spec argument), locks and protection. */
enum { ANY_ADDRESS = 0, EXACT_ADDRESS = 1, BASE_ADDRESS = 2, CLONE_ADDRESS = 3 };
enum { NO_LOCK = 0, LAZY_LOCK = 1, FULL_LOCK = 2, CONTIGUOUS = 3 };
enum { READ_AREA = 1, WRITE_AREA = 2 };

/* Semaphore information. */
typedef struct {
    sem_ident sem;
    team_ident team;
    char name[32];
    int32_t count;
    thread_ident latest_holder;
} sem_info;

/* Thread information (76 bytes). */
typedef enum {
    THREAD_RUNNING = 1, THREAD_READY, THREAD_RECEIVING, THREAD_ASLEEP, THREAD_SUSPENDED, THREAD_WAITING
} thread_state;

typedef struct {
    thread_ident thread;
    team_ident team;
    char name[32];
    int32_t state;     /* thread_state */
    int32_t priority;
    sem_ident sem;     /* the semaphore it waits on, or -1 */
    int64_t user_time;   /* microseconds */
    int64_t kernel_time; /* microseconds */
    void *stack_base;
    void *stack_end;
} thread_info;

typedef int32_t (*thread_entry)(void *data);

enum { LOW_PRIORITY = 5, NORMAL_PRIORITY = 10, DISPLAY_PRIORITY = 15, URGENT_DISPLAY_PRIORITY = 20,
       REAL_TIME_DISPLAY_PRIORITY = 100, URGENT_PRIORITY = 110, REAL_TIME_PRIORITY = 120 };

/* acquire_sem_etc flags */
enum { CAN_INTERRUPT = 1, RELATIVE_TIMEOUT = 8, ABSOLUTE_TIMEOUT = 16 };
#define TIMEOUT RELATIVE_TIMEOUT

#ifdef __cplusplus
extern "C" {
#endif

/* semaphores */
sem_ident create_sem(int32_t count, const char *name);
status_code delete_sem(sem_ident sem);
status_code acquire_sem(sem_ident sem);
status_code acquire_sem_etc(sem_ident sem, int32_t count, uint32_t flags, time_usecs timeout);
status_code release_sem(sem_ident sem);
status_code release_sem_etc(sem_ident sem, int32_t count, uint32_t flags);
status_code get_sem_count(sem_ident sem, int32_t *count);
status_code set_sem_owner(sem_ident sem, team_ident team);
status_code _get_sem_info(sem_ident sem, sem_info *info, size_t size);
status_code _get_next_sem_info(team_ident team, int32_t *cookie, sem_info *info, size_t size);

/* threads */
thread_ident find_thread(const char *name);
status_code resume_thread(thread_ident thread);
status_code suspend_thread(thread_ident thread);
status_code kill_thread(thread_ident thread);
status_code rename_thread(thread_ident thread, const char *name);
status_code set_thread_priority(thread_ident thread, int32_t priority);
status_code wait_for_thread(thread_ident thread, status_code *exit_value);
status_code snooze(time_usecs microseconds);
status_code _get_thread_info(thread_ident thread, thread_info *info, size_t size);
status_code _kget_thread_stacks_(thread_ident thread, uint32_t *out);
status_code _get_next_thread_info(team_ident team, int32_t *cookie, thread_info *info, size_t size);
status_code snooze_until(time_usecs when, int timebase);

/* areas */
area_ident create_area(const char *name, void **address, uint32_t address_spec, size_t size,
                       uint32_t lock, uint32_t protection);
status_code delete_area(area_ident area);
status_code resize_area(area_ident area, size_t new_size);
area_ident area_for(void *address);
area_ident find_area(const char *name);
area_ident clone_area(const char *name, void **address, uint32_t address_spec,
                      uint32_t protection, area_ident source);
status_code set_area_protection(area_ident area, uint32_t protection);
status_code _get_area_info(area_ident area, area_info *info, size_t size);
status_code _get_next_area_info(team_ident team, int32_t *cookie, area_info *info, size_t size);

/* images */
status_code _get_image_info(image_ident image, image_info *info, size_t size);
status_code _get_next_image_info(team_ident team, int32_t *cookie, image_info *info, size_t size);

/* clocks */
uint32_t real_time_clock(void);
void set_real_time_clock(uint32_t seconds);
time_usecs real_time_clock_usecs(void);
time_usecs system_time(void);
int64_t read_tsc(void);
int64_t read_pmc(int32_t counter);

/* atomics and spin locks */
int32_t atomic_add(volatile int32_t *value, int32_t addend);
int32_t atomic_and(volatile int32_t *value, int32_t mask);
int32_t atomic_or(volatile int32_t *value, int32_t mask);
void acquire_spinlock(volatile int32_t *lock);
void release_spinlock(volatile int32_t *lock);

/* threads and their data */
thread_ident spawn_thread(thread_entry function, const char *name, int32_t priority, void *data);
void exit_thread(status_code status) __attribute__((noreturn));
void *_thread_data(int32_t tag, int32_t length);
void *_thread_data_init(int32_t tag, int32_t length, const void *initial);
void *_thread_find_data(int32_t tag);
void _on_exit_thread(void (*callback)(void *), void *argument);
void _thread_do_exit_notification(void);

/* Team information and the records of ports and the system. */
/* Team information (116 bytes), as the host reports the team: its threads,
 * the first 64 bytes of its argument text (arguments separated by spaces),
 * its owner and its processor times so far. */
struct team_info {
    team_ident team;
    int32_t thread_count;
    int32_t image_count;
    int32_t area_count;
    thread_ident debugger_nub_thread;
    port_ident debugger_nub_port;
    int32_t argc;
    char args[64];
    uint32_t uid;
    uint32_t gid;
    int64_t user_time;   /* microseconds */
    int64_t kernel_time; /* microseconds */
};
typedef struct team_info team_info;

/* Port information (52 bytes). */
typedef struct port_info {
    port_ident port;
    team_ident team;        /* the owning team */
    char name[32];
    int32_t capacity;       /* messages the port holds at most */
    int32_t queue_count;    /* messages waiting to be read */
    int32_t total_count;    /* messages written to it since it was made */
} port_info;

/* System information (88 bytes), as the host reports it. */
typedef struct system_info {
    int64_t boot_time;      /* microseconds since 1970-01-01 UTC when the machine started */
    int64_t uptime;         /* microseconds since then */
    int32_t cpu_count;      /* processors the team may run on */
    int32_t page_size;
    int32_t max_pages;      /* the machine's memory, in pages */
    int32_t used_pages;     /* pages in use */
    int32_t max_sems;       /* semaphores: the team's table and its use */
    int32_t used_sems;
    int32_t max_ports;      /* ports: the machine's table and its use */
    int32_t used_ports;
    int32_t max_threads;    /* threads: the team's table and its use */
    int32_t used_threads;
    char kernel_name[32];
} system_info;

/* Largest message of write_port and send_data, in bytes. */
enum { PORT_MAX_MESSAGE_SIZE = 262144, PORT_MAX_CAPACITY = 4096 };

/* ports, teams, images, data passing and the system */
struct team_info;
port_ident create_port(int32_t capacity, const char *name);
status_code delete_port(port_ident port);
port_ident find_port(const char *name);
status_code write_port(port_ident port, int32_t code, const void *buffer, size_t size);
status_code write_port_etc(port_ident port, int32_t code, const void *buffer, size_t size, uint32_t flags,
                           time_usecs timeout);
int32_t read_port(port_ident port, int32_t *code, void *buffer, size_t size);
int32_t read_port_etc(port_ident port, int32_t *code, void *buffer, size_t size, uint32_t flags,
                      time_usecs timeout);
int32_t port_count(port_ident port);
int32_t port_buffer_size(port_ident port);
int32_t port_buffer_size_etc(port_ident port, uint32_t flags, time_usecs timeout);
status_code set_port_owner(port_ident port, team_ident team);
status_code _get_port_info(port_ident port, struct port_info *info, size_t size);
status_code _get_next_port_info(team_ident team, int32_t *cookie, struct port_info *info, size_t size);
status_code kill_team(team_ident team);
status_code _get_team_info(team_ident team, struct team_info *info, size_t size);
status_code _get_next_team_info(int32_t *cookie, struct team_info *info, size_t size);
thread_ident load_image(int32_t argc, const char **argv, const char **envp);
/* An image's exported symbols: by name, of the kind asked for
 * (SYMBOL_TYPE_*); or by index from 0, where *name_length is the size of
 * `name` on the way in (the name is cut to fit and terminated) and the
 * whole name's length with its terminator on the way out. */
status_code get_image_symbol(image_ident image, const char *name, int32_t type, void **location);
status_code get_nth_image_symbol(image_ident image, int32_t n, char *name, int32_t *name_length,
                                 int32_t *type, void **location);
/* add-ons: loaded and initialised on demand (search paths ADDON_PATH and
 * LIBRARY_PATH), terminated and unloaded */
image_ident load_add_on(const char *path);
status_code unload_add_on(image_ident image);
status_code send_data(thread_ident thread, int32_t code, const void *buffer, size_t size);
int32_t receive_data(thread_ident *sender, void *buffer, size_t size);
int32_t has_data(thread_ident thread);
status_code _get_system_info(struct system_info *info, size_t size);
int32_t is_computer_on(void);
double is_computer_on_fire(void);
void clear_caches(void *address, size_t length, uint32_t flags);
status_code set_signal_stack(void *base, size_t size);
status_code install_default_debugger(port_ident port);
port_ident install_team_debugger(team_ident team, port_ident port);
status_code remove_team_debugger(team_ident team);
status_code debug_thread(thread_ident thread);
int32_t disable_debugger(int32_t state);

/* the kernel debugger and debug output */
void debugger(const char *message);
#ifdef __cplusplus
typedef bool __debug_bool;
#else
typedef _Bool __debug_bool;
#endif
extern unsigned char _rtDebugFlag;
int _sPrintf(const char *format, ...);
int _debugPrintf(const char *format, ...);
int _xdebugPrintf(const char *format, ...);
__debug_bool _debugFlag(void);
__debug_bool _setDebugFlag(__debug_bool on);
int _debuggerAssert(const char *file, int line, const char *message);

#ifdef __cplusplus
}
#endif

#endif
