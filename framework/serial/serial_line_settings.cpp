/*
 * Turns the Serial control's integer codes into LineSettings by using each code as an index into a
 * small table of allowed values. A code outside its table's range gives the default of a freshly
 * constructed LineSettings, and the three flags are copied through as they are.
 */
#include "framework/serial/serial_line_settings.h"

#include <array>

namespace fw {

namespace {

// The index is the baud code: code 8 gives 9600 and code 14 gives 115200.
constexpr std::array<std::int32_t, 16> kBaudRates{300,   600,   1200,   1800,  2400,  3600,
                                                  4800,  7200,  9600,   14400, 19200, 28800,
                                                  38400, 57600, 115200, 230400};

template <class T, std::size_t N>
T Pick(const std::array<T, N>& table, std::int32_t code, T fallback) {
    // Code -1 or 16 gives the fallback.
    return code >= 0 && std::size_t(code) < N ? table[std::size_t(code)] : fallback;
}

}  // namespace

LineSettings DecodeLineSettings(const LineCodes& codes) {
    // The fallbacks follow the member initializers in LineSettings.
    const LineSettings defaults;
    LineSettings settings;
    settings.baudRate = Pick(kBaudRates, codes.baud, defaults.baudRate);
    settings.dataBits =
        Pick(std::array<std::int32_t, 4>{5, 6, 7, 8}, codes.bits, defaults.dataBits);
    settings.parity = Pick(std::array{ParityBit::None, ParityBit::Odd, ParityBit::Even},
                           codes.parity, defaults.parity);
    settings.stopBits = Pick(std::array{StopBits::One, StopBits::OneAndHalf, StopBits::Two},
                             codes.stop, defaults.stopBits);
    settings.xonXoff = codes.xon;
    settings.rtsCts = codes.cts;
    settings.dtr = codes.dtr;
    return settings;
}

}  // namespace fw
