/*
 * Turns entries and segment headers into bytes and back, refusing bytes that do not add up.
 * Encoding appends the fields in a fixed order, then the texts and old bytes, and fills in the
 * checksum last. Decoding has two stages: decode_entry_header checks the magic and that the
 * lengths agree, and decode_entry adds the exact size, the checksum and the target's kind. The
 * offsets used for reading have to match the order of writing, since nothing else ties the two
 * together.
 */
#include "platform/journal/journal_entry.hpp"

#include <cstring>

#include "platform/journal/fnv_hash.hpp"

namespace platform::journal {
namespace {

constexpr char SEGMENT_MAGIC[8] = {'Q', 'O', 'R', 'V', 'J', 'R', 'N', 'L'};
// Written low byte first, this lies in the file as 51 4a 45 4e, the same four bytes as
// ENTRY_MAGIC_BYTES.
constexpr std::uint32_t ENTRY_MAGIC = 0x4e454a51;  // "QJEN"
constexpr std::size_t CHECKSUM_OFFSET = 16;
// The state byte at 8 and the checksum at 16 both lie before this point, so a mark can be changed
// in place without a new checksum.
constexpr std::size_t CHECKED_FROM = 24;
// Where the fields of an entry sit, in bytes from its start (the state
// byte at STATE_OFFSET, the checksum at CHECKSUM_OFFSET); format 2 adds the
// identity's fields from IDENTITY_KNOWN_AT on.
constexpr std::size_t LENGTH_AT = 4;
constexpr std::size_t NUMBER_AT = 24;
constexpr std::size_t TIME_AT = 32;
constexpr std::size_t UNDOES_AT = 40;
constexpr std::size_t OFFSET_AT = 48;
constexpr std::size_t RANGE_AT = 56;
constexpr std::size_t OLD_SIZE_AT = 64;
constexpr std::size_t NEW_LENGTH_AT = 72;
constexpr std::size_t NEW_HASH_AT = 80;
constexpr std::size_t KIND_AT = 88;
constexpr std::size_t MAJOR_AT = 92;
constexpr std::size_t MINOR_AT = 96;
constexpr std::size_t PROGRAM_LENGTH_AT = 100;
constexpr std::size_t PATH_LENGTH_AT = 104;
constexpr std::size_t OLD_LENGTH_AT = 108;
constexpr std::size_t IDENTITY_KNOWN_AT = 112;
constexpr std::size_t MEDIUM_LENGTH_AT = 116;
constexpr std::size_t DEVICE_AT = 120;
constexpr std::size_t INODE_AT = 128;
constexpr std::size_t START_AT = 136;
constexpr std::size_t SIZE_AT = 144;

// Appends the low bytes of v, lowest first: put(out, 0x0102, 4) adds 02 01 00 00.
void put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The reverse of put. It does not check that at + bytes lies within in, so callers have to compare
// the size first.
std::uint64_t get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= std::uint64_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
  return v;
}

}  // namespace

std::vector<std::uint8_t> encode_segment_header() {
  std::vector<std::uint8_t> out(SEGMENT_MAGIC, SEGMENT_MAGIC + sizeof SEGMENT_MAGIC);
  put(out, FORMAT_VERSION, 4);
  // Pads the header to 8 + 4 + 4 = 16 bytes, which is SEGMENT_HEADER_BYTES.
  put(out, 0, 4);
  return out;
}

std::string check_segment_header(std::span<const std::uint8_t> header, std::uint32_t* version) {
  if (header.size() < SEGMENT_HEADER_BYTES ||
      std::memcmp(header.data(), SEGMENT_MAGIC, sizeof SEGMENT_MAGIC) != 0)
    return "not a journal file of this program";
  const auto v = get(header, 8, 4);
  if (v < OLDEST_FORMAT_VERSION || v > FORMAT_VERSION)
    return "journal format version " + std::to_string(v) + ", this program reads versions " +
           std::to_string(OLDEST_FORMAT_VERSION) + " to " + std::to_string(FORMAT_VERSION);
  // Written only on success, so a caller's value survives a refusal.
  if (version != nullptr) *version = static_cast<std::uint32_t>(v);
  return "";
}

std::size_t entry_header_bytes(std::uint32_t version) {
  return version == 1 ? ENTRY_HEADER_BYTES_1 : ENTRY_HEADER_BYTES;
}

std::vector<std::uint8_t> encode_entry(const Entry& e) {
  std::vector<std::uint8_t> out;
  const Identity& id = e.target.identity;
  const std::size_t length = ENTRY_HEADER_BYTES + e.program.size() + e.target.path.size() +
                             id.medium.size() + e.old_bytes.size();
  out.reserve(length);
  put(out, ENTRY_MAGIC, 4);
  put(out, length, 4);
  // The low byte lands at STATE_OFFSET; the other seven are zero and keep the checksum at 16.
  put(out, e.state, 8);
  put(out, 0, 8);  // the checksum, filled in below
  // Eight numbers of 8 bytes fill 24 to 88, the next eight of 4 bytes 88 to 120, and the
  // identity's four of 8 bytes 120 to 152, which is ENTRY_HEADER_BYTES. A field added or moved
  // here shifts the offsets of those after it.
  for (const std::uint64_t v : {e.number, static_cast<std::uint64_t>(e.time), e.undoes, e.offset,
                                e.range, e.old_size, e.new_length, e.new_hash})
    put(out, v, 8);
  for (const std::uint64_t v :
       {std::uint64_t{static_cast<std::uint32_t>(e.target.kind)}, std::uint64_t{e.target.major},
        std::uint64_t{e.target.minor}, std::uint64_t{e.program.size()},
        std::uint64_t{e.target.path.size()}, std::uint64_t{e.old_bytes.size()},
        std::uint64_t{id.known ? 1U : 0U}, std::uint64_t{id.medium.size()}})
    put(out, v, 4);
  for (const std::uint64_t v : {id.device, id.inode, id.start, id.size}) put(out, v, 8);
  out.insert(out.end(), e.program.begin(), e.program.end());
  out.insert(out.end(), e.target.path.begin(), e.target.path.end());
  out.insert(out.end(), id.medium.begin(), id.medium.end());
  out.insert(out.end(), e.old_bytes.begin(), e.old_bytes.end());
  const std::uint64_t sum = hash_bytes(std::span(out).subspan(CHECKED_FROM));
  for (int i = 0; i < 8; ++i)
    out[CHECKSUM_OFFSET + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
  return out;
}

std::optional<EntryHeader> decode_entry_header(std::span<const std::uint8_t> bytes,
                                               std::uint32_t version) {
  const std::size_t fixed = entry_header_bytes(version);
  if (bytes.size() < fixed || get(bytes, 0, 4) != ENTRY_MAGIC) return std::nullopt;
  EntryHeader h;
  h.length = static_cast<std::uint32_t>(get(bytes, LENGTH_AT, 4));
  h.state = bytes[STATE_OFFSET];
  h.number = get(bytes, NUMBER_AT, 8);
  // Summed in 64 bits, so that damaged 32-bit lengths cannot wrap round to a matching total. In
  // format 2, a program of 4 bytes, a path of 9, no medium and 512 old bytes need a length of 152
  // + 525 = 677.
  std::uint64_t parts = get(bytes, PROGRAM_LENGTH_AT, 4) + get(bytes, PATH_LENGTH_AT, 4) +
                        get(bytes, OLD_LENGTH_AT, 4);
  if (version != 1) {
    if (get(bytes, IDENTITY_KNOWN_AT, 4) > 1) return std::nullopt;
    parts += get(bytes, MEDIUM_LENGTH_AT, 4);
  }
  if (h.length != fixed + parts) return std::nullopt;
  return h;
}

std::optional<Entry> decode_entry(std::span<const std::uint8_t> bytes, std::uint32_t version) {
  const auto h = decode_entry_header(bytes, version);
  if (!h || bytes.size() != h->length) return std::nullopt;
  if (hash_bytes(bytes.subspan(CHECKED_FROM)) != get(bytes, CHECKSUM_OFFSET, 8))
    return std::nullopt;
  Entry e;
  e.state = h->state;
  e.number = h->number;
  e.time = static_cast<std::int64_t>(get(bytes, TIME_AT, 8));
  e.undoes = get(bytes, UNDOES_AT, 8);
  e.offset = get(bytes, OFFSET_AT, 8);
  e.range = get(bytes, RANGE_AT, 8);
  e.old_size = get(bytes, OLD_SIZE_AT, 8);
  e.new_length = get(bytes, NEW_LENGTH_AT, 8);
  e.new_hash = get(bytes, NEW_HASH_AT, 8);
  const auto kind = get(bytes, KIND_AT, 4);
  // Checked before the cast, so that target.kind holds one of the two named kinds.
  if (kind > 1) return std::nullopt;
  e.target.kind = static_cast<TargetKind>(kind);
  e.target.major = static_cast<std::uint32_t>(get(bytes, MAJOR_AT, 4));
  e.target.minor = static_cast<std::uint32_t>(get(bytes, MINOR_AT, 4));
  const std::size_t program = get(bytes, PROGRAM_LENGTH_AT, 4),
                    path = get(bytes, PATH_LENGTH_AT, 4);
  std::size_t at = entry_header_bytes(version);
  // Takes the next n bytes and steps past them, so the calls have to follow the order of writing:
  // program, path, medium. No bound is tested because the header's lengths were already found to
  // add up to bytes.size().
  const auto text = [&](std::size_t n) {
    std::string t(reinterpret_cast<const char*>(bytes.data()) + at, n);
    at += n;
    return t;
  };
  e.program = text(program);
  e.target.path = text(path);
  if (version != 1) {
    Identity& id = e.target.identity;
    id.known = get(bytes, IDENTITY_KNOWN_AT, 4) == 1;
    id.device = get(bytes, DEVICE_AT, 8);
    id.inode = get(bytes, INODE_AT, 8);
    id.start = get(bytes, START_AT, 8);
    id.size = get(bytes, SIZE_AT, 8);
    id.medium = text(get(bytes, MEDIUM_LENGTH_AT, 4));
  }
  // Whatever follows the texts is the old bytes; by the same sum its size equals the stored old
  // length.
  const auto old = bytes.subspan(at);
  e.old_bytes.assign(old.begin(), old.end());
  return e;
}

}  // namespace platform::journal
