#!/usr/bin/env python3
# Reads the macro storage of an .xls with xlrd's compound-file reader and
# prints as JSON the project's name, each module's name with its source code
# (decompressed as the workbook program stores it), and a digest of every
# stream of the storage with its path.
#   read_vba.py FILE
# With --storage, it prints only the path of every stream and storage inside
# the macro storage and the digest, without reading the project: a storage
# with no project or no modules is read too.
#   read_vba.py --storage FILE
import hashlib
import json
import struct
import sys

from xlrd import compdoc


def decompress(data):
    # The workbook program's run-length compression: a signature byte, then
    # chunks of up to 4096 bytes, each a 2-byte header and flag-led tokens.
    if not data or data[0] != 1:
        raise ValueError('no compressed container')
    out = bytearray()
    pos = 1
    while pos < len(data):
        header = struct.unpack_from('<H', data, pos)[0]
        size = (header & 0x0FFF) + 3
        end = min(pos + size, len(data))
        pos += 2
        start = len(out)
        if not header & 0x8000:
            out += data[pos:pos + 4096]
            pos += 4096
            continue
        while pos < end:
            flags = data[pos]
            pos += 1
            for bit in range(8):
                if pos >= end:
                    break
                if not flags & (1 << bit):
                    out.append(data[pos])
                    pos += 1
                    continue
                token = struct.unpack_from('<H', data, pos)[0]
                pos += 2
                done = len(out) - start
                bits = max((done - 1).bit_length(), 4)
                length = (token & (0xFFFF >> bits)) + 3
                offset = (token >> (16 - bits)) + 1
                for _ in range(length):
                    out.append(out[-offset])
    return bytes(out)


def stream(doc, path):
    data = doc.get_named_stream(path)
    if data is None:
        raise KeyError(path)
    return data


def storage_digest(doc):
    """Every path inside the macro storage, and the digest of its streams."""
    digest = hashlib.sha256()
    paths = []
    root = next((e for e in doc.dirlist if e.name == '_VBA_PROJECT_CUR' and e.etype == 1), None)
    if root is None:
        raise SystemExit('no macro storage')
    todo = [(root, '_VBA_PROJECT_CUR')]
    while todo:
        node, path = todo.pop()
        for entry in sorted((doc.dirlist[c] for c in node.children), key=lambda e: e.name):
            name = path + '/' + entry.name
            paths.append(name + ('/' if entry.etype == 1 else ''))
            if entry.etype == 1:
                todo.append((entry, name))
            else:
                digest.update(name.encode('utf-8') + b'\0' + stream(doc, name))
    return sorted(paths), digest.hexdigest()


def main():
    args = sys.argv[1:]
    only_storage = args[0] == '--storage'
    doc = compdoc.CompDoc(open(args[-1], 'rb').read(), logfile=open('/dev/null', 'w'))
    if only_storage:
        paths, digest = storage_digest(doc)
        print(json.dumps({'paths': paths, 'storage': digest}))
        return
    d = decompress(stream(doc, '_VBA_PROJECT_CUR/VBA/dir'))
    pos = 0
    project = None
    modules = []
    name = None
    while pos + 6 <= len(d):
        rid, size = struct.unpack_from('<HI', d, pos)
        pos += 6
        if rid == 0x0009:  # the version record: its size field says 4 for 6 bytes
            size = 6
        value = d[pos:pos + size]
        pos += size
        if rid == 0x0004:
            project = value.decode('latin-1')
        elif rid == 0x001A:
            name = value.decode('latin-1')
        elif rid == 0x0031 and name is not None:
            offset = struct.unpack('<I', value)[0]
            source = decompress(stream(doc, '_VBA_PROJECT_CUR/VBA/' + name)[offset:])
            modules.append([name, source.decode('latin-1')])
            name = None
    print(json.dumps({'project': project, 'modules': modules, 'storage': storage_digest(doc)[1]}))


main()
