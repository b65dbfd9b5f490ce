// packet.h: the paging packet as the tests expect it, put together from the protocol's layout.
//
// A packet is SOH, the header, STX, the optional block, the escaped message data, ETB, ETX and
// the CRC-16/ARC of all that, low byte first (or as four hex digits in PAGEPACK's -T mode). The
// CRC here is a plain bitwise one written from its definition, so the tool's table-driven CRC is
// checked against something it does not share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace testsupport {

// arcstep(crc, b): CRC-16/ARC, one byte, bit by bit: reflected polynomial 0xA001, least
// significant bit first. Cannot fail.
inline uint16_t arcstep(uint16_t crc, unsigned char b) {
  crc ^= b;
  for (int i = 0; i < 8; i++) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  return crc;
}

// arc(bytes): CRC-16/ARC of a byte string, initial value 0, no final XOR. Cannot fail.
inline uint16_t arc(const std::string& bytes) {
  uint16_t crc = 0;
  for (char c : bytes) crc = arcstep(crc, static_cast<unsigned char>(c));
  return crc;
}

// escaped(page): the message data of a page as PAGEPACK sends it: printable bytes as they are,
// control bytes as SUB and the byte plus 64, bytes from 127 up left out. Cannot fail.
inline std::string escaped(const std::string& page) {
  std::string data;
  for (unsigned char b : page) {
    if (b < 32) {
      data += '\x1a';
      data += static_cast<char>(b + 64);
    } else if (b < 127) {
      data += static_cast<char>(b);
    }
  }
  return data;
}

// packet(header, block, data, hex): the whole packet of already escaped message data, its CRC
// as two raw bytes or, with hex, as four hex digits. Cannot fail.
inline std::string packet(const std::string& header, const std::string& block,
                          const std::string& data, bool hex) {
  std::string p = "\x01" + header + "\x02" + block + data + "\x17\x03";
  uint16_t crc = arc(p);
  if (hex) {
    char t[5];
    std::snprintf(t, sizeof t, "%02X%02X", crc & 0xFF, crc >> 8);
    return p + t;
  }
  p += static_cast<char>(crc & 0xFF);
  p += static_cast<char>(crc >> 8);
  return p;
}

}  // namespace testsupport
