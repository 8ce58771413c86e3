#!/usr/bin/python3
"""The resources of a built module as Explorer reads them: the version resource (fields, version
numbers, a translation that is the string table's), the first icon group (the icon file the
build made, at every size, with transparency; whole opaque squares at the small sizes), the
manifest (Common Controls 6 and the Windows versions from Vista on), and string 1 and dialog
2003 as before.
Usage: module_resources.py MODULE ICON VERSION LICENSE"""
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

import pefile

failures = []

# The supportedOS entries that Windows knows, by the versions they name.
SUPPORTED_OS = {
    'Vista': '{e2011457-1546-43c5-a5fe-008deee3d3f0}',
    '7': '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}',
    '8': '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}',
    '8.1': '{1f676c76-80e1-4239-95bb-83d0f6d0da78}',
    '10 and 11': '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}',
}


def check(condition, message):
    if not condition:
        failures.append(message)


def resources(pe):
    """{(type, name): [(language, bytes)]} of every resource."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                data = pe.get_data(entry.OffsetToData, entry.Size)
                key = (kind.id, name.id if name.id is not None else str(name.name))
                found.setdefault(key, []).append((language.id, data))
    return found


def icon_file_images(path):
    """(width, height, bit count, image bytes) of every picture of an .ico file."""
    data = open(path, 'rb').read()
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    if reserved != 0 or kind != 1:
        sys.exit(f'{path} is not an icon file')
    images = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        images.append((width or 256, height or 256, bits, data[offset:offset + size]))
    return images


def alphas(image):
    """The alpha values of a 32-bit picture's pixels: a PNG (RGBA, 8 bits) or a BMP without header."""
    if image.startswith(b'\x89PNG\r\n\x1a\n'):
        width, height, depth, colour = struct.unpack_from('>IIBB', image, 16)
        if depth != 8 or colour != 6:
            return b''
        chunks, at = b'', 8
        while at < len(image):
            length, tag = struct.unpack_from('>I4s', image, at)
            if tag == b'IDAT':
                chunks += image[at + 8:at + 8 + length]
            at += 12 + length
        raw = zlib.decompress(chunks)
        stride = 1 + 4 * width
        # The filter bytes change the stored values but not whether a row holds zeros and
        # full values, which is all that is asked: unfilter properly all the same.
        pixels, previous = bytearray(), bytearray(stride - 1)
        for row in range(height):
            line = raw[row * stride:(row + 1) * stride]
            kind, current = line[0], bytearray(line[1:])
            for x in range(len(current)):
                left = current[x - 4] if x >= 4 else 0
                up = previous[x]
                corner = previous[x - 4] if x >= 4 else 0
                if kind == 1:
                    current[x] = (current[x] + left) & 255
                elif kind == 2:
                    current[x] = (current[x] + up) & 255
                elif kind == 3:
                    current[x] = (current[x] + (left + up) // 2) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                    current[x] = (current[x] + best) & 255
            pixels += current
            previous = current
        return bytes(pixels[3::4])
    header_size, width, double_height, _, bits = struct.unpack_from('<IiiHH', image, 0)
    if bits != 32:
        return b''
    colour = image[header_size:header_size + width * (double_height // 2) * 4]
    return bytes(colour[3::4])


def main():
    module, icon, version, licence = sys.argv[1:5]
    pe = pefile.PE(module)
    found = resources(pe)

    # String 1 and dialog 2003 keep their languages; string 1 keeps its text.
    strings = found.get((pefile.RESOURCE_TYPE['RT_STRING'], 1), [])
    check(len(strings) == 1, f'string block 1: {len(strings)} languages')
    string_language = strings[0][0] if strings else None
    if strings:
        block = strings[0][1]
        length = struct.unpack_from('<H', block, 2)[0]  # string 1 is the block's second
        text = block[4:4 + 2 * length].decode('utf-16-le')
        check(text == 'VeltrineW32', f'string 1 is {text!r}')
    dialog = found.get((pefile.RESOURCE_TYPE['RT_DIALOG'], 2003), [])
    check([language for language, _ in dialog] == [0x0407], 'dialog 2003 is not German (0x407) alone')

    # The version resource.
    holder_line = next(line.strip() for line in open(licence) if line.startswith('Copyright '))
    holder = holder_line.split(' ', 3)[-1] if '(c)' in holder_line else holder_line.split(' ', 2)[-1]
    expected = {
        'CompanyName': holder,
        'FileDescription': 'VeltrineW32 screen saver',
        'FileVersion': version,
        'LegalCopyright': holder_line,
        'OriginalFilename': 'VeltrineW32.scr',
        'ProductName': 'VeltrineW32',
        'ProductVersion': version,
    }
    tables, translations = [], []
    for info in getattr(pe, 'FileInfo', [[]])[0]:
        if info.Key == b'StringFileInfo':
            tables = info.StringTable
        elif info.Key == b'VarFileInfo':
            for var in info.Var:
                translations += var.entry.get(b'Translation', '').split()
    check(len(tables) == 1, f'{len(tables)} string tables in the version resource')
    for table in tables:
        fields = {k.decode(): v.decode() for k, v in table.entries.items()}
        for name, value in expected.items():
            check(fields.get(name) == value, f'{name} is {fields.get(name)!r}, expected {value!r}')
        language, code_page = int(table.LangID[:4], 16), int(table.LangID[4:], 16)
        check(language == string_language, f'version strings in language {language:#x}, '
              f'the string table in {string_language}')
        # Resource strings are UTF-16: code page 1200.
        check(code_page == 1200, f'version strings in code page {code_page}')
        check(translations == [f'{language:#06x}', f'{code_page:#06x}'],
              f'Translation {translations}, the string table {table.LangID}')
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, 'VS_FIXEDFILEINFO') else None
    parts = [int(p) for p in version.split('.')] + [0]
    want_ms, want_ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
    check(fixed is not None and (fixed.FileVersionMS, fixed.FileVersionLS) == (want_ms, want_ls),
          'FILEVERSION is not the project version')
    check(fixed is not None and (fixed.ProductVersionMS, fixed.ProductVersionLS) == (want_ms, want_ls),
          'PRODUCTVERSION is not the project version')

    # The first icon group holds the icon file's pictures, in its order.
    group_type, icon_type = pefile.RESOURCE_TYPE['RT_GROUP_ICON'], pefile.RESOURCE_TYPE['RT_ICON']
    groups = sorted(name for kind, name in found if kind == group_type)
    check(groups[:1] == [1], f'icon groups {groups}: the first is not 1')
    images = icon_file_images(icon)
    check(sorted((w, h) for w, h, _, _ in images) == [(s, s) for s in (16, 24, 32, 48, 256)],
          f'the icon file has the sizes {[(w, h) for w, h, _, _ in images]}')
    if groups:
        group = found[(group_type, groups[0])][0][1]
        count = struct.unpack_from('<H', group, 4)[0]
        check(count == len(images), f'the first icon group has {count} pictures')
        for i in range(min(count, len(images))):
            width, height, _, _, _, bits, size, ident = struct.unpack_from('<BBBBHHIH', group, 6 + 14 * i)
            file_width, file_height, file_bits, file_image = images[i]
            picture = found.get((icon_type, ident), [(None, b'')])[0][1]
            where = f'picture {i + 1} ({file_width}x{file_height})'
            check((width or 256, height or 256, bits) == (file_width, file_height, file_bits),
                  f'{where}: group says {width}x{height}, {bits} bits')
            check(picture == file_image, f'{where}: not the icon file\'s')
            pixels = alphas(picture)
            values = set(pixels)
            check(0 in values and max(values, default=0) >= 192,
                  f'{where}: no transparent pixels, or none near opaque: alpha {sorted(values)[-3:]}')
            # The sizes of the taskbar and the Start menu are drawn for their size: whole
            # squares, every pixel clear or opaque, covering a good part of the picture.
            if file_width <= 32:
                opaque = pixels.count(255) / max(len(pixels), 1)
                check(values <= {0, 255} and opaque >= 0.4,
                      f'{where}: not whole opaque squares: alpha values {sorted(values)[:4]}..., '
                      f'{opaque:.0%} opaque')

    # The manifest, resource 1 of type 24.
    manifests = found.get((24, 1), [])
    check(len(manifests) == 1, f'{len(manifests)} manifests with identifier 1')
    if manifests:
        root = ElementTree.fromstring(manifests[0][1])
        listed = {e.get('Id').lower() for e in root.iter('{urn:schemas-microsoft-com:compatibility.v1}supportedOS')}
        for name, guid in SUPPORTED_OS.items():
            check(guid in listed, f'the manifest does not list Windows {name} in supportedOS')
        check(listed <= set(SUPPORTED_OS.values()), f'the manifest lists unknown Windows {listed - set(SUPPORTED_OS.values())}')
        controls = [e.attrib for e in root.iter('{urn:schemas-microsoft-com:asm.v1}assemblyIdentity')
                    if e.get('name') == 'Microsoft.Windows.Common-Controls']
        check([c.get('version') for c in controls] == ['6.0.0.0'], f'Common Controls in the manifest: {controls}')

    for failure in failures:
        print(f'FAIL: {failure}')
    if not failures:
        print(f'{module}: version {version}, icon group 1 with {len(images)} pictures')
    return 1 if failures else 0


sys.exit(main())
