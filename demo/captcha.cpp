/*
 * Picks the random characters of a validation image and paints them as a PNG in memory. DrawPng
 * looks up the dot pattern of each character, paints it in blocks with small random shifts and
 * colours over background noise, then draws a line across and encodes the picture. Every random
 * choice goes through Between to a generator of the calling thread, so concurrent calls share
 * none.
 */
#include "demo/captcha.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstring>
#include <random>

namespace captcha {
namespace {

// A 5 by 7 dot font for the alphabet, drawn as blocks: no font files and no font
// machinery, so pictures can be made on any thread and without a GUI application.
struct Glyph {
    char c;
    // Top row first; '#' is an inked dot. DrawPng reads five characters of each row without
    // checking its length.
    std::array<const char *, 7> rows;
};

// Covers all of kAlphabet, which a change to the alphabet must preserve, since a character without
// an entry is painted as a gap.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
};

// The result points into the constant table and is never freed. Lower-case letters have no entry
// and give null.
const Glyph *FindGlyph(char c) {
    for (const Glyph &g : kGlyphs) {
        if (g.c == c)
            return &g;
    }
    return nullptr;
}

std::mt19937 &Random() {
    // Seeded once per thread, on its first use. A std::mt19937 may not be used by several threads
    // at once without a lock.
    thread_local std::mt19937 gen{std::random_device{}()};
    return gen;
}

// Both ends are included, and lo must not be greater than hi.
int Between(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(Random());
}

constexpr int kDot = 4;  // one dot of the font, in pixels
// A character is 5 dots or 20 pixels wide, so 8 of the 28 stay free. Even when neighbours shift
// towards each other by 2 pixels each, a gap of 4 remains.
constexpr int kCell = 7 * kDot;
constexpr int kMargin = 10;
constexpr int kHeight = 60;

}  // namespace

std::string RandomText() {
    const std::size_t n = std::strlen(kAlphabet);
    std::string text;
    // Each character is picked independently, so a text may repeat one.
    for (int i = 0; i < kLength; ++i)
        text += kAlphabet[Between(0, static_cast<int>(n) - 1)];
    return text;
}

std::string DrawPng(const std::string &text) {
    // Five characters make a picture 2 * 10 + 28 * 5 = 160 pixels wide.
    const int width = 2 * kMargin + kCell * static_cast<int>(text.size());
    QImage image(width, kHeight, QImage::Format_RGB32);
    image.fill(QColor(245, 242, 232));
    QPainter painter(&image);

    // Background noise first, so the characters stay readable on top of it.
    for (int i = 0; i < 6; ++i) {
        painter.setPen(QPen(QColor(Between(150, 210), Between(150, 210), Between(150, 210)), 1));
        painter.drawLine(Between(0, width), Between(0, kHeight), Between(0, width),
                         Between(0, kHeight));
    }
    // setPixel needs a point inside the image, hence the upper ends of width - 1 and kHeight - 1.
    for (int i = 0; i < 120; ++i)
        image.setPixel(Between(0, width - 1), Between(0, kHeight - 1),
                       qRgb(Between(120, 220), Between(120, 220), Between(120, 220)));

    for (std::size_t k = 0; k < text.size(); ++k) {
        const Glyph *g = FindGlyph(text[k]);
        // The position comes from k, so a skipped character still leaves its cell empty.
        if (!g)
            continue;
        // Red and green stay at 90 or below while the noise starts at 120, which keeps the
        // characters darker than their background.
        const QColor ink(Between(10, 90), Between(10, 90), Between(60, 140));
        const int x0 = kMargin + static_cast<int>(k) * kCell + Between(-2, 2);
        // The centred top is (60 - 28) / 2 = 16, so with the shift a character starts between 10
        // and 22 and ends by 50, inside the picture.
        const int y0 = (kHeight - 7 * kDot) / 2 + Between(-6, 6);
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (g->rows[row][col] == '#')
                    painter.fillRect(x0 + col * kDot, y0 + row * kDot, kDot, kDot, ink);
            }
        }
    }
    // One stroke across the characters, as such images have.
    painter.setPen(QPen(QColor(90, 90, 110), 1));
    painter.drawLine(0, Between(15, 45), width, Between(15, 45));
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace captcha
