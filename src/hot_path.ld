/* The functions marked ON_HOT_PATH (support/hot_path.h) and the position-
 * independent code's helpers, together at the start of a page ahead of the
 * rest of the code. Added to the linker's own script. */
SECTIONS
{
  .text.hot_path ALIGN(4096) :
  {
    *(.text.__x86.get_pc_thunk.*)
    *(.text.hot_path)
  }
}
INSERT BEFORE .text;
