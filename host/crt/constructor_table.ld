/* Gathers the compiler's constructor sections into the image's constructor
 * table: a null slot, the constructors in order, a null slot. The table is
 * private to the image (a hidden symbol). Added to the linker's own script. */
SECTIONS
{
  .constructor_table :
  {
    PROVIDE_HIDDEN(__constructor_table = .);
    LONG(0)
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    LONG(0)
  }
}
INSERT AFTER .init_array;
