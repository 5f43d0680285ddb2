#include "engine/render/SpriteCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine
{
namespace
{

void PutBig(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
    }
}

/// A PNG's signature and header chunk for a picture of the given size; the decoder reads no checksums.
std::vector<unsigned char> PngStart(std::uint32_t width, std::uint32_t height)
{
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutBig(png, 13);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    PutBig(png, width);
    PutBig(png, height);
    png.insert(png.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    PutBig(png, 0);                         // checksum
    return png;
}

std::string WriteTemp(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / ("inkfist-sprite-" + std::to_string(::getpid()) + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

TEST(SpriteCache, AHugeSpriteIsRefusedFromItsHeaderAlone)
{
    // Just under what the decoder itself refuses: it would reserve a gigabyte for these pixels.
    const std::string path = WriteTemp("huge.png", PngStart(16000, 16000));
    std::string problem;
    EXPECT_FALSE(SpriteCache::CheckFile(path, &problem));
    EXPECT_NE(problem.find("16000x16000"), std::string::npos) << problem;
    std::filesystem::remove(path);
}

TEST(SpriteCache, AChunkClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding)
{
    // A data chunk that claims 2 GB: the decoder would reserve it all before reading a byte.
    std::vector<unsigned char> png = PngStart(1, 1);
    PutBig(png, 0x80000000u);
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
    const std::string path = WriteTemp("claims.png", png);
    std::string problem;
    EXPECT_FALSE(SpriteCache::CheckFile(path, &problem));
    EXPECT_NE(problem.find("chunk 'IDAT' claims 2147483648 bytes"), std::string::npos) << problem;
    std::filesystem::remove(path);
}

TEST(SpriteCache, ADecoderComplaintQuotingTheFileStaysOneLine)
{
    // An unknown critical chunk: the decoder's reason quotes the chunk's name, here with a line break in it.
    std::vector<unsigned char> png = PngStart(1, 1);
    PutBig(png, 0);
    png.insert(png.end(), {'\n', 'B', 'C', 'D'});
    PutBig(png, 0);
    const std::string path = WriteTemp("chunk.png", png);
    std::string problem;
    EXPECT_FALSE(SpriteCache::CheckFile(path, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine
