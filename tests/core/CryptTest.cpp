// Settings-file scrambling: the transform, padding, file handling and the fixed tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "core/ErrorReport.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"

namespace {

// Checks the scrambling of settings files at three levels: single blocks of two 32-bit words, byte
// arrays with padding, and whole files rewritten in place. Padding always adds one to eight bytes,
// each holding the count, and unscrambling reads that count to cut them off again. The file tests
// write a file, convert it and read it back, so that both the result and the untouched content
// after a failure are compared byte for byte. Test data comes from a seeded generator, so a
// failing case repeats exactly.
QByteArray Bytes(int n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(n, '\0');
  for (char& c : b) c = char(gen.bounded(256));
  return b;
}

TEST(Scrambling, RoundTripForEveryShortLengthAndRandomContent) {
  // Lengths 0 to 17 cross two block boundaries, so every pad count from 1 to 8 occurs.
  for (int n = 0; n <= 17; ++n) {
    for (quint32 seed : {1u, 2u, 3u}) {
      // The factor 100 keeps the seeds apart: length 1 uses 101 to 103, length 2 uses 201 to 203.
      const QByteArray plain = Bytes(n, seed + 100 * n);
      const QByteArray s = qv::ScrambleBytes(plain);
      // The size rounds down to whole blocks and adds one: 7 gives 8, 8 gives 16 and 17 gives 24.
      EXPECT_EQ(s.size(), n / 8 * 8 + 8) << n;
      EXPECT_TRUE(qv::HasValidPadding(s)) << n;
      EXPECT_EQ(qv::UnscrambleBytes(s), plain) << n;
    }
  }
  const QByteArray big = Bytes(100000, 7);
  EXPECT_EQ(qv::UnscrambleBytes(qv::ScrambleBytes(big)), big);
}

TEST(Scrambling, LengthsAndPadding) {
  EXPECT_EQ(qv::ScrambleBytes(QByteArray(8, 'a')).size(), 16);
  EXPECT_EQ(qv::ScrambleBytes(QByteArray(13, 'a')).size(), 16);
  // An empty file becomes one block of eight bytes of value 8, which unscrambles to nothing.
  const QByteArray empty = qv::ScrambleBytes({});
  ASSERT_EQ(empty.size(), 8);
  QByteArray block = empty;
  // The words are read with the high byte first. The quint8 cast is needed because a signed char
  // above 127 would spread its sign over the upper bits.
  quint32 l = quint32(quint8(block[0])) << 24 | quint32(quint8(block[1])) << 16 | quint32(quint8(block[2])) << 8 |
              quint8(block[3]);
  quint32 r = quint32(quint8(block[4])) << 24 | quint32(quint8(block[5])) << 16 | quint32(quint8(block[6])) << 8 |
              quint8(block[7]);
  // The block is undone directly because UnscrambleBytes would remove the padding that is to be
  // seen here.
  qv::UnscrambleBlock(l, r);
  EXPECT_EQ(l, 0x08080808u);
  EXPECT_EQ(r, 0x08080808u);
  EXPECT_TRUE(qv::UnscrambleBytes(empty).isEmpty());

  // Unscrambling a 20-byte file reads two blocks and ignores the last 4 bytes.
  const QByteArray twelve = qv::ScrambleBytes("twelve bytes");
  ASSERT_EQ(twelve.size(), 16);
  EXPECT_EQ(qv::UnscrambleBytes(twelve + "tail"), QByteArray("twelve bytes"));
}

TEST(Scrambling, FinalBlockWithoutValidPadCountIsWrittenWhole) {
  // Valid counts are 1 to 8; the values lie just below, just above and far beyond that range.
  for (int last : {0, 9, 200}) {
    QByteArray plain = "1234567";
    plain.append(char(last));
    // Scramble exactly one block without padding.
    quint32 l = 0x31323334u, r = 0x35363700u | quint32(last);
    qv::ScrambleBlock(l, r);
    QByteArray s(8, '\0');
    for (int i = 0; i < 4; ++i) {
      s[i] = char(l >> (24 - 8 * i));
      s[4 + i] = char(r >> (24 - 8 * i));
    }
    // No pad count can be trusted here, so nothing is cut off and all eight bytes come back.
    EXPECT_EQ(qv::UnscrambleBytes(s), plain) << last;
    EXPECT_FALSE(qv::HasValidPadding(s)) << last;
  }
}

TEST(Scrambling, TablesArePinned) {
  // The tables must never change: scrambled settings files outlive every build.
  EXPECT_EQ(qv::ScrambleBytes("[DECRYPTED]\r\n").toHex(), QByteArray("4689a52dbc66e08dcb312f1d691cf6d5"));
  quint32 l = 0, r = 0;
  qv::ScrambleBlock(l, r);
  EXPECT_EQ(QString::number(l, 16) + " " + QString::number(r, 16), QString("4a675ead 5b05a46f"));
}

TEST(Scrambling, MarkerTest) {
  QTemporaryDir dir;
  struct Case {
    QByteArray content;
    bool plain;
  };
  // The marker counts only at the very start of the file, in any case and with or without a line
  // end. An empty file is simply not plain, not an error.
  const Case cases[] = {
      {"[DECRYPTED]\r\n[A]\r\n", true},
      {"[decrypted]\n", true},
      {"[Decrypted]", true},
      {"", false},
      {" [DECRYPTED]\n", false},
      {"[A]\n[DECRYPTED]\n", false},
      {qv::ScrambleBytes("[DECRYPTED]\n"), false},
  };
  int i = 0;
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString("f%1.ini").arg(i++));
    ASSERT_TRUE(qv::fs::WriteFileAtomic(path, c.content).ok());
    const qv::Result<bool> plain = qv::IsDecrypted(path);
    EXPECT_TRUE(plain.ok()) << c.content.toStdString();
    EXPECT_EQ(plain.value(), c.plain) << c.content.toStdString();
  }
  const qv::Result<bool> missing = qv::IsDecrypted(dir.filePath("missing.ini"));
  // A missing file must give an error, so that it is not mistaken for a scrambled one.
  EXPECT_EQ(missing.error().code, qv::kErrFileNotFound);
  EXPECT_EQ(missing.error().procedure, "IsDecrypted");
}

TEST(Scrambling, FileInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pref.ini");
  const QByteArray plain = "[DECRYPTED]\r\n[USER PREFERENCES]\r\nMUTE=True\r\n";
  ASSERT_TRUE(qv::fs::WriteFileAtomic(path, plain).ok());
  // Set before the conversions so that the check after "E" can show that rewriting the file keeps
  // its permissions.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

  EXPECT_FALSE(qv::EncryptDecryptFile(path, "e"));  // the mode is compared with case
  qv::Result<QByteArray> data = qv::fs::ReadFile(path);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), plain);

  ASSERT_TRUE(qv::EncryptDecryptFile(path, "E"));
  data = qv::fs::ReadFile(path);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), qv::ScrambleBytes(plain));
  EXPECT_FALSE(qv::IsDecrypted(path).value());
  // Only the owner bits are compared, as the system may report others as well.
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(qv::EncryptDecryptFile(path, "D"));
  data = qv::fs::ReadFile(path);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), plain);
  // No work file is left beside the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Pref.ini"});
}

TEST(Scrambling, DamagedFileIsNotUnscrambledOverItself) {
  QTemporaryDir dir;
  const QString path = dir.filePath("QV.ini");
  const QByteArray whole = qv::ScrambleBytes("[DECRYPTED]\n[Product]\nPRODUCT NAME=Quorvel\n");
  // The whole is 48 bytes; the bad contents have 45, 5 and 22, none of them a multiple of eight.
  for (const QByteArray& bad : {whole.left(whole.size() - 3), whole.left(5), QByteArray("plain text, no marker\n")}) {
    ASSERT_TRUE(qv::fs::WriteFileAtomic(path, bad).ok());
    // Cleared in each round, or the error of the round before could satisfy the checks.
    qv::ClearLastError();
    EXPECT_FALSE(qv::EncryptDecryptFile(path, "D"));
    // Said in words naming the file, under the routine's own name.
    EXPECT_EQ(qv::LastError().procedure, "EncryptDecryptFile");
    EXPECT_TRUE(qv::LastError().description.contains(path)) << qv::LastError().description.toStdString();
    const qv::Result<QByteArray> data = qv::fs::ReadFile(path);
    ASSERT_TRUE(data.ok());
    // The refusal must come before anything is written: the file still holds exactly the bytes it
    // had.
    EXPECT_EQ(data.value(), bad);
  }
  qv::ClearLastError();
  EXPECT_FALSE(qv::EncryptDecryptFile(dir.filePath("missing.ini"), "E"));
  EXPECT_EQ(qv::LastError().code, qv::kErrFileNotFound);
  // A failed "E" must not leave a new file under the missing name.
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.ini")));
}

}  // namespace
