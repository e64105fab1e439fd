/*
 * Turns plain bytes into the packed and picture forms. The packer is an LZSS-style coder that
 * searches hash chains for matches and looks one position ahead before taking a match. Its stream
 * gets four framings: game data, sprite, wall and sound. The file also builds raw index pictures
 * and offset tables of them, 768-byte palettes, and version-2 'PICT' pictures with PackBits rows.
 * Matcher must be fed positions in order through insert_until before each find, and GroupWriter
 * owns the output, setting flag bits as items are appended.
 */
#include "writer/encoders.h"

#include <algorithm>

/* ---- Back-reference packing ---------------------------------------- */

constexpr size_t WINDOW = 4096;
// A copy length is stored in four bits as length minus 3, so lengths run from 3 to 18.
constexpr size_t MIN_MATCH = 3;
constexpr size_t MAX_MATCH = 18;
// The table has 2^15 = 32768 chain heads, and hash keeps the top 15 bits of the 32-bit product.
constexpr int HASH_BITS = 15;
// Caps the candidates walked per search, giving up the longest match for speed on long chains.
constexpr int MAX_CHAIN = 256;

struct Match {
    size_t length = 0;
    size_t distance = 0;
};

/* Hash chains over every position, so a search sees all earlier
 * positions whose next three bytes hash alike, nearest first. */
struct Matcher {
    const uint8_t *data;
    size_t size;
    std::vector<int64_t> head;
    // previous[p] links position p to the earlier position with the same hash, and -1 ends the
    // chain.
    std::vector<int64_t> previous;
    // The count of positions already linked. It only grows, so each position is inserted once.
    size_t inserted = 0;

    Matcher(const uint8_t *d, size_t n) : data(d), size(n), head((size_t)1 << HASH_BITS, -1), previous(n, -1) {}

    uint32_t hash(size_t at) const
    {
        // Reads three bytes at `at`, so callers only hash positions with at + 3 <= size.
        const uint32_t key = ((uint32_t)data[at] << 16) | ((uint32_t)data[at + 1] << 8) | data[at + 2];
        return (key * 2654435761u) >> (32 - HASH_BITS);
    }

    void insert_until(size_t end)
    {
        for (; inserted < end; inserted++) {
            // The last two positions have no three-byte key. They are skipped but still counted as
            // inserted.
            if (inserted + MIN_MATCH > size)
                continue;
            const uint32_t h = hash(inserted);
            previous[inserted] = head[h];
            head[h] = (int64_t)inserted;
        }
    }

    /* Longest earlier match at `at`; the nearest wins among equals. */
    Match find(size_t at) const
    {
        Match best;
        // The limit is at most 18 and never runs past the end. With 2 bytes left it is 2, and the
        // search returns no match.
        const size_t limit = std::min(MAX_MATCH, size - at);
        if (limit < MIN_MATCH)
            return best;
        int chain = 0;
        // Walks the chain nearest first. It stops at the first candidate more than 4096 bytes
        // back, because later links are farther still, or after 256 candidates.
        for (int64_t c = head[hash(at)]; c >= 0 && at - (size_t)c <= WINDOW && chain < MAX_CHAIN;
             c = previous[(size_t)c], chain++) {
            size_t n = 0;
            // The comparison may read past `at` into the bytes being matched, which yields
            // overlapping copies. At distance 1 after an 'a', a run of 'a's matches up to the
            // limit.
            while (n < limit && data[(size_t)c + n] == data[at + n])
                n++;
            // Strict greater keeps the first candidate found, which is the nearest, among equal
            // lengths. A full-limit match ends the search.
            if (n > best.length) {
                best.length = n;
                best.distance = at - (size_t)c;
                if (n == limit)
                    break;
            }
        }
        // Chains also hold hash collisions, so the best found can be shorter than three bytes.
        // Such a result counts as no match.
        if (best.length < MIN_MATCH)
            best = Match{};
        return best;
    }
};

/* Appends items, opening a flag byte before every eighth. */
struct GroupWriter {
    Bytes out;
    size_t flag_at = 0;
    int bit = 8;

    // Every eighth item opens a new group with a zero flag byte. A literal sets its bit, counting
    // from bit 0, and a reference leaves it clear.
    void open_item(bool literal)
    {
        if (bit == 8) {
            flag_at = out.size();
            out.push_back(0);
            bit = 0;
        }
        if (literal)
            out[flag_at] |= (uint8_t)(1u << bit);
        bit++;
    }
};

Bytes lzss_pack(const uint8_t *data, size_t size, PackOrder order)
{
    Matcher matcher(data, size);
    GroupWriter writer;
    size_t at = 0;
    while (at < size) {
        // Inserts every position before `at`, so find sees only earlier data. This also catches up
        // on the positions a copy skipped, because insertion is counted apart from `at`.
        matcher.insert_until(at);
        Match match = matcher.find(at);
        // This is the lazy step. A match shorter than 18 is dropped when the next position offers
        // a longer one. For example, a 3-byte match here and a 5-byte one at at + 1 give a
        // literal, then the 5-byte copy.
        if (match.length >= MIN_MATCH && match.length < MAX_MATCH && at + 1 < size) {
            matcher.insert_until(at + 1);
            if (matcher.find(at + 1).length > match.length)
                match = Match{};  /* a literal now buys a longer copy next */
        }
        if (match.length < MIN_MATCH) {
            writer.open_item(true);
            writer.out.push_back(data[at]);
            at++;
            continue;
        }
        // The low 12 bits hold 4096 minus the distance and the top 4 bits hold the length minus 3.
        // Distance 1 and length 5 give 0x0FFF | 0x2000 = 0x2FFF.
        const uint32_t word = (uint32_t)(WINDOW - match.distance) | (uint32_t)((match.length - MIN_MATCH) << 12);
        writer.open_item(false);
        if (order == PACK_LOW_FIRST) {
            writer.out.push_back((uint8_t)word);
            writer.out.push_back((uint8_t)(word >> 8));
        } else {
            writer.out.push_back((uint8_t)(word >> 8));
            writer.out.push_back((uint8_t)word);
        }
        at += match.length;
    }
    return writer.out;
}

Bytes lzss_pack(const Bytes &data, PackOrder order)
{
    return lzss_pack(data.data(), data.size(), order);
}

Bytes delta_encode(const Bytes &data)
{
    Bytes out(data.size());
    for (size_t i = 0; i < data.size(); i++)
        out[i] = (uint8_t)(data[i] - (i ? data[i - 1] : 0));
    return out;
}

Bytes encode_packed_game_data(const Bytes &plain)
{
    Bytes out;
    put_be32(out, (uint32_t)plain.size());
    put_bytes(out, lzss_pack(plain, PACK_LOW_FIRST));
    return out;
}

Bytes encode_sprite_shape(const Bytes &plain)
{
    // The 16-bit size field limits the packed input to 65535 bytes. Bytes beyond that are neither
    // counted nor packed.
    const size_t size = std::min<size_t>(plain.size(), 0xFFFF);
    Bytes out;
    put_le16(out, (uint32_t)size);
    put_bytes(out, lzss_pack(plain.data(), size, PACK_LOW_FIRST));
    return out;
}

Bytes encode_wall_texture(const Bytes &plain)
{
    return lzss_pack(plain, PACK_LOW_FIRST);
}

Bytes encode_sound(const Bytes &sound_image, uint8_t first_byte)
{
    Bytes deltas = delta_encode(sound_image);
    // The input is cut to the 24-bit size field before packing, so the size and the stream always
    // agree.
    deltas.resize(std::min<size_t>(deltas.size(), 0xFFFFFF));
    Bytes out;
    put_u8(out, first_byte);
    put_be24(out, (uint32_t)deltas.size());
    put_bytes(out, lzss_pack(deltas, PACK_HIGH_FIRST));
    return out;
}

/* ---- Pictures made of palette indices ------------------------------- */

static void put_raw_picture(Bytes &out, const IndexedImage &image)
{
    put_be16(out, image.width);
    put_be16(out, image.height);
    Bytes pixels = image.pixels;
    // A short pixel vector is padded with index 0 and a long one is cut, so exactly width * height
    // bytes follow the size.
    pixels.resize((size_t)image.width * image.height, 0);
    put_bytes(out, pixels);
}

Bytes encode_raw_picture(const IndexedImage &image)
{
    Bytes out;
    put_raw_picture(out, image);
    return out;
}

Bytes build_status_picture_set(const std::vector<StatusPicture> &pictures)
{
    // Reserves one 4-byte offset per picture. Each is patched to where its picture begins, counted
    // from the start of the set.
    Bytes out(pictures.size() * 4, 0);
    for (size_t i = 0; i < pictures.size(); i++) {
        const StatusPicture &picture = pictures[i];
        patch_be32(out, i * 4, (uint32_t)out.size());
        // Only indices STATUS_WEAPON_FIRST..STATUS_WEAPON_LAST get a position and a mask. The
        // others are a bare RawPicture.
        const bool weapon = i >= STATUS_WEAPON_FIRST && i <= STATUS_WEAPON_LAST;
        if (weapon) {
            put_be16(out, (uint16_t)picture.x);
            put_be16(out, (uint16_t)picture.y);
        }
        put_raw_picture(out, picture.image);
        if (weapon) {
            Bytes mask = picture.mask;
            // A short mask is padded with 0x00, which shows the pixel, so an empty mask leaves the
            // whole picture opaque.
            mask.resize((size_t)picture.image.width * picture.image.height, 0);
            put_bytes(out, mask);
        }
    }
    return out;
}

Bytes build_picture_set(const IndexedImage &first, const IndexedImage &second, const IndexedImage &third)
{
    // Three 4-byte offsets come first, so the first picture always starts at 12.
    Bytes out(12, 0);
    const IndexedImage *images[3] = {&first, &second, &third};
    for (int i = 0; i < 3; i++) {
        patch_be32(out, (size_t)i * 4, (uint32_t)out.size());
        put_raw_picture(out, *images[i]);
    }
    return out;
}

Bytes encode_palette(const std::vector<Rgb8> &colors)
{
    Bytes out;
    for (size_t i = 0; i < 256; i++) {
        const Rgb8 c = i < colors.size() ? colors[i] : Rgb8{0, 0, 0};
        put_u8(out, c.r);
        put_u8(out, c.g);
        put_u8(out, c.b);
    }
    return out;
}

/* ---- 'PICT' ---------------------------------------------------------- */

constexpr uint32_t FIXED_72_DPI = 72u << 16;

Rgb16 rgb16_from_8(Rgb8 color)
{
    // Multiplying by 257 maps 0..255 exactly onto 0..65535. 0xFF becomes 0xFFFF and 0x80 becomes
    // 0x8080.
    return Rgb16{(uint16_t)(color.r * 257), (uint16_t)(color.g * 257), (uint16_t)(color.b * 257)};
}

Bytes packbits_encode(const uint8_t *data, size_t size)
{
    Bytes out;
    auto run_at = [&](size_t at) {
        size_t n = 1;
        // The run of equal bytes starting at `at`, capped at 128.
        while (at + n < size && n < 128 && data[at + n] == data[at])
            n++;
        return n;
    };
    size_t at = 0;
    while (at < size) {
        const size_t run = run_at(at);
        if (run >= 3) {
            // A repeat item stores 1 - run as a signed byte. A run of 3 writes 0xFE and a run of
            // 128 writes 0x81.
            put_u8(out, (uint8_t)(1 - (int)run));
            put_u8(out, data[at]);
            at += run;
            continue;
        }
        size_t end = at;
        // A literal span grows until a run of three or more starts or 128 bytes are gathered, so
        // pairs stay inside literals. Its header byte is the count minus 1.
        while (end < size && end - at < 128 && run_at(end) < 3)
            end++;
        put_u8(out, (uint8_t)(end - at - 1));
        out.insert(out.end(), data + at, data + end);
        at = end;
    }
    return out;
}

static void put_rect(Bytes &out, const PictFrame &frame)
{
    put_be16(out, (uint16_t)frame.top);
    put_be16(out, (uint16_t)frame.left);
    put_be16(out, (uint16_t)(frame.top + frame.height));
    put_be16(out, (uint16_t)(frame.left + frame.width));
}

Bytes encode_pict_rows(const PictFrame &frame, const std::vector<Rgb16> &colors, const std::vector<Bytes> &packed_rows)
{
    Bytes out;
    put_be16(out, 0);  /* picture size, patched at the end */
    put_rect(out, frame);
    put_be16(out, 0x0011);  /* version opcode, version 2 */
    put_be16(out, 0x02FF);
    put_be16(out, 0x0C00);  /* extended version-2 header */
    put_be16(out, 0xFFFE);
    put_be16(out, 0);
    put_be32(out, FIXED_72_DPI);
    put_be32(out, FIXED_72_DPI);
    put_rect(out, frame);
    put_be32(out, 0);
    put_be16(out, 0x0001);  /* clip region: the frame */
    put_be16(out, 10);
    put_rect(out, frame);

    put_be16(out, 0x0098);  /* packed pixel map, byte 52 */
    // The high bit marks a pixel map rather than a bitmap. Only 15 bits of row_bytes are kept.
    put_be16(out, 0x8000 | (frame.row_bytes & 0x7FFF));
    put_rect(out, frame);
    put_be16(out, 0);  /* version */
    put_be16(out, 0);  /* packing: default PackBits */
    put_be32(out, 0);  /* packed size */
    put_be32(out, FIXED_72_DPI);
    put_be32(out, FIXED_72_DPI);
    put_be16(out, 0);  /* pixel type: indexed */
    put_be16(out, 8);  /* bits per pixel */
    put_be16(out, 1);  /* components */
    put_be16(out, 8);  /* component size */
    put_be32(out, 0);  /* plane bytes */
    put_be32(out, 0);  /* colour table handle */
    put_be32(out, 0);  /* reserved */
    put_be32(out, 0);  /* colour table seed */
    put_be16(out, 0);  /* flags: entry values are the indices */
    put_be16(out, 255);  /* entries - 1 */
    for (size_t i = 0; i < 256; i++) {
        const Rgb16 c = i < colors.size() ? colors[i] : Rgb16{0, 0, 0};
        put_be16(out, (uint32_t)i);
        put_be16(out, c.r);
        put_be16(out, c.g);
        put_be16(out, c.b);
    }
    put_rect(out, frame);  /* source */
    put_rect(out, frame);  /* destination */
    put_be16(out, 0);      /* transfer mode: copy */

    const bool long_counts = frame.row_bytes > 250;
    for (const Bytes &row : packed_rows) {
        if (long_counts)
            put_be16(out, (uint32_t)row.size());
        else
            put_u8(out, (uint32_t)row.size());
        put_bytes(out, row);
    }
    // Opcodes start on even bytes, so an odd-length row area gets one zero byte before the end
    // opcode.
    pad_to(out, 2);
    put_be16(out, 0x00FF);  /* end of picture */
    patch_be16(out, 0, (uint32_t)(out.size() & 0xFFFF));
    return out;
}

Bytes encode_pict(const IndexedImage &image, const std::vector<Rgb16> &colors, uint16_t row_bytes, int16_t top,
                  int16_t left)
{
    PictFrame frame;
    frame.top = top;
    frame.left = left;
    frame.width = image.width;
    frame.height = image.height;
    // The default rounds the width up to even, with a minimum of 8. Width 5 gives 8 and width 13
    // gives 14.
    frame.row_bytes = row_bytes ? row_bytes : (uint16_t)std::max(8, (image.width + 1) & ~1);

    std::vector<Bytes> rows;
    Bytes row(frame.row_bytes);
    for (size_t y = 0; y < image.height; y++) {
        std::fill(row.begin(), row.end(), 0);
        // Pixels past row_bytes are dropped, and pixels missing from the vector read as index 0.
        for (size_t x = 0; x < std::min<size_t>(image.width, frame.row_bytes); x++) {
            const size_t at = y * image.width + x;
            row[x] = at < image.pixels.size() ? image.pixels[at] : 0;
        }
        rows.push_back(packbits_encode(row.data(), row.size()));
    }
    return encode_pict_rows(frame, colors, rows);
}
