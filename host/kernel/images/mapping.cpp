// Mapping an image's segments with the rights their program headers give:
// the file's headers are checked before anything is mapped, segments are
// mapped readable and writable (never executable) while the loader
// relocates, and then get their final rights: code readable and
// executable, read-only data readable, data readable and writable, and the
// RELRO range read-only. Nothing is ever both writable and executable.
// Relocations never write outside the writable segments, so a read-only
// segment with nothing to zero is mapped with its final rights at once.
#include "images/images.h"
#include "memory/addrspace.h"
#include "memory/areas.h"
#include "core/linux.h"
#include <status.h>

namespace kernel {
namespace {

// A shared object's span may not pass this size (the team's whole range
// for libraries is smaller still).
constexpr uint64_t max_image_span = 256u << 20;
constexpr long seek_end = 2;

long read_at(int fd, void *buffer, uint32_t length, uint32_t offset) {
    return host::call(host::nr_pread64, fd, (long)buffer, (long)length, (long)offset, 0);
}

int64_t file_size(int fd) {
    int64_t size = 0;
    long result = host::call(host::nr_llseek, fd, 0, 0, (long)&size, seek_end);
    return host::failed(result) ? -1 : size;
}

int32_t refuse(const char *path, const char *why) {
    print(2, "tessera kernel: %s is not a loadable image: %s\n", path, why);
    return ERR_NOT_AN_EXECUTABLE;
}

bool header_is_ours(const elf::Header &header) {
    return memcmp(header.ident, "\177ELF", 4) == 0 && header.ident[4] == elf::class_32 &&
           header.ident[5] == elf::data_little_endian && header.ident[6] == elf::version_current &&
           header.machine == elf::machine_i386 && header.type == elf::type_shared;
}

long rights_of(uint32_t flags) {
    long rights = 0;
    if (flags & (elf::pf_r | elf::pf_w | elf::pf_x)) rights |= host::prot_read;
    if (flags & elf::pf_w) rights |= host::prot_write;
    if (flags & elf::pf_x) rights |= host::prot_exec;
    return rights;
}

// Checks the loadable segments of a header table: each inside the file and
// inside the address space, file and memory offsets congruent modulo the
// page, none writable and executable at once, in ascending order with no
// page shared between two of them, the span within bounds. `file_bytes` is
// 0 for the program, which the host has mapped already.
int32_t check_segments(const char *path, const elf::ProgramHeader *headers, uint32_t count, uint64_t file_bytes) {
    uint64_t previous_end = 0;
    uint64_t low = 0;
    int loads = 0;
    for (uint32_t i = 0; i < count; i++) {
        const elf::ProgramHeader &segment = headers[i];
        if (segment.type == elf::pt_tls) return refuse(path, "thread-local storage is not supported");
        if (segment.type != elf::pt_load) continue;
        uint64_t end = (uint64_t)segment.address + segment.memory_size;
        if (segment.file_size > segment.memory_size) return refuse(path, "a segment's file part exceeds its memory");
        if (end > 0xFFFFFFFFu) return refuse(path, "a segment lies past the end of the address space");
        if (file_bytes && (uint64_t)segment.offset + segment.file_size > file_bytes)
            return refuse(path, "a segment lies past the end of the file");
        if ((segment.address - segment.offset) % page_size) return refuse(path, "a segment is not page-aligned with its file offset");
        if ((segment.flags & elf::pf_w) && (segment.flags & elf::pf_x))
            return refuse(path, "a segment is both writable and executable");
        if (loads && page_floor(segment.address) < previous_end) return refuse(path, "segments overlap or are out of order");
        if (loads == max_segments) return refuse(path, "too many segments");
        if (!loads) low = page_floor(segment.address);
        previous_end = page_ceiling((uint32_t)end);
        if (end && previous_end == 0) previous_end = 0x100000000ull;
        loads++;
    }
    if (!loads || previous_end <= low) return refuse(path, "no loadable segment");
    if (previous_end - low > max_image_span) return refuse(path, "the image is too large");
    return 0;
}

bool final_at_once(const elf::ProgramHeader &segment) {
    return !(segment.flags & elf::pf_w) && segment.memory_size == segment.file_size;
}

void note_segment(Image &image, const elf::ProgramHeader &segment, bool final_rights) {
    uint32_t start = segment.address + image.bias;
    image.segments[image.segment_count++] = {start, segment.memory_size, segment.flags, final_rights};
    if ((segment.flags & elf::pf_x) && !image.text) { image.text = start; image.text_size = segment.memory_size; }
    if ((segment.flags & elf::pf_w) && !image.data) { image.data = start; image.data_size = segment.memory_size; }
}

// Notes the dynamic section and the RELRO range; both must lie inside the
// loaded segments (RELRO inside a writable one).
int32_t note_special_segments(Image &image, const elf::ProgramHeader *headers, uint32_t count) {
    const char *path = image.path;
    for (uint32_t i = 0; i < count; i++) {
        const elf::ProgramHeader &segment = headers[i];
        uint32_t start = segment.address + image.bias;
        if (segment.type == elf::pt_dynamic) {
            if (!image_contains(image, start, segment.memory_size) || segment.memory_size % sizeof(elf::Dynamic) ||
                !segment.memory_size)
                return refuse(path, "the dynamic section lies outside the image");
            image.dynamic = (const elf::Dynamic *)start;
            image.dynamic_count = segment.memory_size / sizeof(elf::Dynamic);
        }
        if (segment.type == elf::pt_gnu_relro && segment.memory_size) {
            if (!image_contains(image, start, segment.memory_size, true))
                return refuse(path, "the read-only-after-relocation range lies outside the image's data");
            image.relro_start = page_floor(start);
            image.relro_end = page_floor(start + segment.memory_size);
        }
    }
    if (!image.dynamic) return refuse(path, "no dynamic section");
    return 0;
}

bool map_segment(int fd, const Image &image, const elf::ProgramHeader &segment) {
    uint32_t start = page_floor(segment.address + image.bias);
    uint32_t file_end = segment.address + image.bias + segment.file_size;
    uint32_t memory_end = page_ceiling(segment.address + image.bias + segment.memory_size);
    // Writable while the loader relocates or zeroes; final rights come after.
    long loading = final_at_once(segment) ? rights_of(segment.flags) : host::prot_read | host::prot_write;
    if (segment.file_size) {
        void *mapped = host::mmap((void *)start, page_ceiling(file_end) - start, loading,
                                   host::map_private | host::map_fixed, fd,
                                   (long)(page_floor(segment.offset) / page_size));
        if (host::failed((long)mapped)) return false;
        // The tail of the last file page belongs to the zero-filled part.
        if (segment.memory_size > segment.file_size)
            memset((void *)file_end, 0, page_ceiling(file_end) - file_end);
    }
    uint32_t zero_start = segment.file_size ? page_ceiling(file_end) : start;
    if (memory_end > zero_start) {
        void *mapped = host::mmap((void *)zero_start, memory_end - zero_start, loading,
                                   host::map_private | host::map_anonymous | host::map_fixed, -1, 0);
        if (host::failed((long)mapped)) return false;
    }
    return true;
}

// The headers of a shared object, read from its file and checked.
struct ImageFile {
    elf::Header header;
    elf::ProgramHeader headers[64];
    uint32_t count;
};

int32_t read_headers(const char *path, int fd, ImageFile &file) {
    int64_t bytes = file_size(fd);
    if (bytes < (int64_t)sizeof(elf::Header) || read_at(fd, &file.header, sizeof file.header, 0) != sizeof file.header)
        return refuse(path, "the file is shorter than an image's header");
    const elf::Header &header = file.header;
    if (!header_is_ours(header)) return refuse(path, "not a 32-bit i386 shared object");
    if (header.header_size < sizeof(elf::Header) || header.program_header_size != sizeof(elf::ProgramHeader))
        return refuse(path, "unexpected header sizes");
    if (!header.program_header_count || header.program_header_count > sizeof file.headers / sizeof file.headers[0])
        return refuse(path, "bad number of program headers");
    uint32_t table_bytes = header.program_header_count * (uint32_t)sizeof(elf::ProgramHeader);
    if ((uint64_t)header.program_headers + table_bytes > (uint64_t)bytes)
        return refuse(path, "the program headers lie past the end of the file");
    if (read_at(fd, file.headers, table_bytes, header.program_headers) != (long)table_bytes)
        return refuse(path, "the program headers cannot be read");
    file.count = header.program_header_count;
    return check_segments(path, file.headers, file.count, (uint64_t)bytes);
}

void span_of(const elf::ProgramHeader *headers, uint32_t count, uint32_t &low, uint32_t &high) {
    low = 0xFFFFFFFFu;
    high = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (headers[i].type != elf::pt_load) continue;
        if (headers[i].address < low) low = headers[i].address;
        if (headers[i].address + headers[i].memory_size > high) high = headers[i].address + headers[i].memory_size;
    }
    low = page_floor(low);
    high = page_ceiling(high);
}

}  // namespace

bool image_contains(const Image &image, uint32_t address, uint64_t size, bool writable) {
    for (int i = 0; i < image.segment_count; i++) {
        const Segment &segment = image.segments[i];
        if (writable && !(segment.flags & elf::pf_w)) continue;
        if (address >= segment.start && (uint64_t)address + size <= (uint64_t)segment.start + segment.size) return true;
    }
    return false;
}

int32_t map_shared_object(int fd, Image &image) {
    static ImageFile file;  // the loader lock is held
    int32_t status = read_headers(image.path, fd, file);
    if (status < 0) return status;

    uint32_t low, high;
    span_of(file.headers, file.count, low, high);
    uint32_t start = reserve_range(library_floor, high - low, false);
    if (!start) return ERR_NO_MEMORY;
    image.bias = start - low;
    image.low = start;
    image.high = start + (high - low);
    image.owns_mapping = true;

    for (uint32_t i = 0; i < file.count; i++) {
        const elf::ProgramHeader &segment = file.headers[i];
        if (segment.type != elf::pt_load) continue;
        if (!map_segment(fd, image, segment)) { status = ERR_NO_MEMORY; break; }
        note_segment(image, segment, final_at_once(segment));
    }
    if (status == 0) status = note_special_segments(image, file.headers, file.count);
    if (status < 0) {
        release_range(image.low, image.high - image.low);
        image.owns_mapping = false;
    }
    return status;
}

bool note_program_segments(Image &image, const elf::ProgramHeader *headers, uint32_t count) {
    if (check_segments(image.path, headers, count, 0) < 0) return false;
    for (uint32_t i = 0; i < count; i++)
        if (headers[i].type == elf::pt_phdr) image.bias = (uint32_t)headers - headers[i].address;
    uint32_t low, high;
    span_of(headers, count, low, high);
    image.low = low + image.bias;
    image.high = high + image.bias;
    for (uint32_t i = 0; i < count; i++)
        if (headers[i].type == elf::pt_load) note_segment(image, headers[i], false);
    return note_special_segments(image, headers, count) == 0;
}

void protect_image(const Image &image) {
    for (int i = 0; i < image.segment_count; i++) {
        const Segment &segment = image.segments[i];
        if (segment.final_rights) continue;
        uint32_t start = page_floor(segment.start);
        host::mprotect((void *)start, page_ceiling(segment.start + segment.size) - start, rights_of(segment.flags));
    }
    if (image.relro_end > image.relro_start)
        host::mprotect((void *)image.relro_start, image.relro_end - image.relro_start, host::prot_read);
}

}  // namespace kernel
