/* Helpers for the zone tests: TZ set by replacing the environment, and
 * zone files built byte by byte at test time. */
#ifndef ZONE_FIXTURES_H
#define ZONE_FIXTURES_H

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char zone_entry[2200];
static char *zone_environment[2];

/* TZ=value (null: TZ not set), then tzset. */
static inline void use_zone(const char *value)
{
    if (value) {
        strcpy(zone_entry, "TZ=");
        strncat(zone_entry, value, sizeof zone_entry - 4);
        zone_environment[0] = zone_entry;
        zone_environment[1] = NULL;
    } else {
        zone_environment[0] = NULL;
    }
    environ = zone_environment;
    tzset();
}

/* A version-1 zone file, field by field. */
struct ZoneFile {
    int32_t first_indicators, second_indicators, leaps, transitions, types, characters;
    int32_t times[8];
    uint8_t type_of_time[8];
    struct { int32_t offset; uint8_t daylight, abbreviation; } type[4];
    const char *abbreviations; /* `characters` bytes, NULs included */
    int32_t leap[2][2];
    uint8_t indicators[2][4];
};

static inline uint8_t *put_number(uint8_t *at, int32_t value)
{
    uint32_t bits = (uint32_t)value;
    at[0] = bits >> 24; at[1] = bits >> 16; at[2] = bits >> 8; at[3] = bits;
    return at + 4;
}

/* Writes the file's bytes into `out`; returns their count. Counts larger
 * than the arrays above are written into the header only. */
static inline size_t build_zone_file(const struct ZoneFile *zone, uint8_t *out)
{
    uint8_t *at = out;
    memcpy(at, "TZif", 4);
    memset(at + 4, 0, 16);
    at += 20;
    at = put_number(at, zone->first_indicators);
    at = put_number(at, zone->second_indicators);
    at = put_number(at, zone->leaps);
    at = put_number(at, zone->transitions);
    at = put_number(at, zone->types);
    at = put_number(at, zone->characters);
    int transitions = zone->transitions > 8 ? 0 : zone->transitions;
    int types = zone->types > 4 ? 0 : zone->types;
    int leaps = zone->leaps > 2 ? 0 : zone->leaps;
    for (int i = 0; i < transitions; i++) at = put_number(at, zone->times[i]);
    for (int i = 0; i < transitions; i++) *at++ = zone->type_of_time[i];
    for (int i = 0; i < types; i++) {
        at = put_number(at, zone->type[i].offset);
        *at++ = zone->type[i].daylight;
        *at++ = zone->type[i].abbreviation;
    }
    if (zone->characters > 0 && zone->characters <= 64) {
        memcpy(at, zone->abbreviations, zone->characters);
        at += zone->characters;
    }
    for (int i = 0; i < leaps; i++) {
        at = put_number(at, zone->leap[i][0]);
        at = put_number(at, zone->leap[i][1]);
    }
    for (int i = 0; i < 2; i++) {
        int32_t count = i == 0 ? zone->first_indicators : zone->second_indicators;
        for (int j = 0; j < count && j < 4; j++) *at++ = zone->indicators[i][j];
    }
    return at - out;
}

static inline int write_bytes(const char *path, const uint8_t *bytes, size_t length)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    int written = write(fd, bytes, length);
    close(fd);
    return written == (int)length ? 0 : -1;
}

#endif
