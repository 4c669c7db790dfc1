/* Runs after system_zone_set: with TZ unset the zone that program set is
 * the local zone here, loaded once; with no kernel zone name the default
 * zone link is used. */
#include "harness.h"
#include "test_seam.h"
#include "zone_fixtures.h"

enum { CALL_OPEN = 0, CALL_GET_ZONE_NAME = 175 };

static void zone_of_the_system(void)
{
    harness_group("the zone another program set");
    use_zone(NULL);
    CHECK_TEXT(tzname[0], "EST");
    CHECK_TEXT(tzname[1], "EDT");
    CHECK_EQ(timezone, 18000);
    time_t summer = 1625140800;
    CHECK_EQ(localtime(&summer)->tm_hour, 8);

    /* Each call asks the kernel for the name, but reads no file again. */
    int32_t opens = seam_count(CALL_OPEN);
    int32_t asked = seam_count(CALL_GET_ZONE_NAME);
    localtime(&summer);
    localtime(&summer);
    CHECK_EQ(seam_count(CALL_OPEN), opens);
    CHECK_EQ(seam_count(CALL_GET_ZONE_NAME), asked + 2);

    /* TZ wins over the kernel's name. */
    use_zone("Europe/Paris");
    CHECK_TEXT(tzname[0], "CET");

    /* No name from the kernel: the default zone link (the same zone). */
    use_zone("");
    seam_fail(CALL_GET_ZONE_NAME, -1, 0);
    use_zone(NULL);
    CHECK_TEXT(tzname[0], "EST");
    CHECK_EQ(localtime(&summer)->tm_hour, 8);
    seam_reset();
}

int main(void)
{
    zone_of_the_system();
    return harness_finish();
}
