// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file's content with no file behind it: value texts to
// numbers, the four settings read out of content, and content rewritten
// with them.
#include "SettingsContent.h"
#include "SettingsText.h"

#include <QTest>

#include <limits>

// Checks three functions of SettingsText, convertValue, read with its variant readBeginning, and
// updatedContent, against tables of byte strings. Qt Test pairs each slot with the one of the same
// name plus "_data": the latter fills the rows, then the former runs once per row and fetches the
// columns by name. The tables build on each other: convertValue settles which texts are numbers,
// read adds sections, line ends, encodings and narrowing to the stored fields, and updatedContent
// checks the rewritten bytes and reads them back. The rows share no state, since each run makes
// its own SignalState.
class TestSettingsText : public QObject
{
    Q_OBJECT

private slots:
    void convertValue_data();
    void convertValue();

    void read_data();
    void read();

    void readBeginning_data();
    void readBeginning();

    void updatedContent_data();
    void updatedContent();
};

// The rows spell out the accepted form: leading spaces, then either decimal digits with at most
// one sign, or hex digits after 0x, 0X, $, x or X with no sign at all. One other character
// anywhere refuses the whole text, and the default comes back instead of the part that could be
// read, so "12ab" gives 10000 and not 12.
void TestSettingsText::convertValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");

    // No row that expects a parsed number expects 10000, so a result equal to def can only mean
    // that the text was refused.
    const int def = 10000;
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();

    // clang-format off
    QTest::newRow("decimal") << QByteArray("8000") << def << 8000;
    QTest::newRow("0x prefix") << QByteArray("0x1F40") << def << 8000;
    QTest::newRow("0X prefix, lower digits") << QByteArray("0X1f40") << def << 8000;
    QTest::newRow("$ prefix") << QByteArray("$1F40") << def << 8000;
    QTest::newRow("x prefix") << QByteArray("x1F40") << def << 8000;
    QTest::newRow("X prefix") << QByteArray("X1f40") << def << 8000;
    // Leading zeros do not count towards the size of a hex number. The text has more than eight
    // digits, yet its value is 1F40, which is 8000.
    QTest::newRow("hex leading zeros") << QByteArray("$0000000001F40") << def << 8000;
    QTest::newRow("decimal leading zeros") << QByteArray("007") << def << 7;
    QTest::newRow("letters after digits") << QByteArray("12ab") << def << def;
    QTest::newRow("sign before $") << QByteArray("-$10") << def << def;
    QTest::newRow("sign before 0x") << QByteArray("+0x10") << def << def;
    // The value is 2 to the power of 32. Keeping only its low 32 bits would give 0, so this row
    // tells a refusal from a silent wrap.
    QTest::newRow("hex above FFFFFFFF") << QByteArray("$100000000") << def << def;
    QTest::newRow("hex above FFFFFFFF after zeros") << QByteArray("$00000000100000000") << def << def;
    // Conversion works on the full int range. The cut to 16 bits comes later, when read stores the
    // value: the "low bits" row there turns the same 70000 into 4464.
    QTest::newRow("above 16 bits") << QByteArray("70000") << def << 70000;
    QTest::newRow("minus one") << QByteArray("-1") << def << -1;
    QTest::newRow("int32 max") << QByteArray("2147483647") << def << intMax;
    QTest::newRow("int32 max + 1") << QByteArray("2147483648") << def << def;
    // The magnitude 2147483648 does not fit a positive int, so code that reads the digits into an
    // int first and applies the sign afterwards would fail on this valid value.
    QTest::newRow("int32 min") << QByteArray("-2147483648") << def << intMin;
    QTest::newRow("int32 min - 1") << QByteArray("-2147483649") << def << def;
    QTest::newRow("int32 min, leading zeros") << QByteArray("-0002147483648") << def << intMin;
    QTest::newRow("hex 7FFFFFFF") << QByteArray("$7FFFFFFF") << def << intMax;
    // Hex digits are taken as a 32-bit pattern, not as a magnitude: 80000000 is the smallest int
    // and FFFFFFFF is -1. The same number in decimal, 2147483648, is refused a few rows above.
    QTest::newRow("hex 80000000") << QByteArray("$80000000") << def << intMin;
    QTest::newRow("hex FFFFFFFF") << QByteArray("0xFFFFFFFF") << def << -1;
    QTest::newRow("minus zero") << QByteArray("-0") << def << 0;
    QTest::newRow("plus sign") << QByteArray("+5") << def << 5;
    QTest::newRow("sign alone") << QByteArray("-") << def << def;
    QTest::newRow("two signs") << QByteArray("+-5") << def << def;
    QTest::newRow("space after sign") << QByteArray("- 5") << def << def;
    QTest::newRow("empty") << QByteArray("") << def << def;
    // A different default shows that the caller's argument is returned and not a fixed number.
    QTest::newRow("empty, other default") << QByteArray("") << 3000 << 3000;
    QTest::newRow("only spaces") << QByteArray("   ") << def << def;
    QTest::newRow("leading spaces") << QByteArray("  12") << def << 12;
    // Only spaces are skipped here, and only in front. Tabs and trailing blanks around a value in
    // a file still work, because read strips them before the text gets this far; see "blanks
    // around names and values".
    QTest::newRow("tab before digits") << QByteArray("\t12") << def << def;
    QTest::newRow("trailing space") << QByteArray("12 ") << def << def;
    QTest::newRow("inner space") << QByteArray("1 2") << def << def;
    QTest::newRow("0x alone") << QByteArray("0x") << def << def;
    QTest::newRow("0x and one digit") << QByteArray("0x1") << def << 1;
    QTest::newRow("0x after spaces") << QByteArray(" 0x10") << def << 16;
    QTest::newRow("$ after spaces") << QByteArray("  $10") << def << 16;
    QTest::newRow("space after 0x") << QByteArray("0x 10") << def << def;
    QTest::newRow("sign after 0x") << QByteArray("0x-10") << def << def;
    QTest::newRow("0x twice") << QByteArray("0x0x10") << def << def;
    QTest::newRow("$ alone") << QByteArray("$") << def << def;
    QTest::newRow("x alone") << QByteArray("x") << def << def;
    QTest::newRow("not a hex digit") << QByteArray("$1G") << def << def;
    QTest::newRow("fraction") << QByteArray("1.5") << def << def;
    QTest::newRow("exponent") << QByteArray("1e3") << def << def;
    QTest::newRow("full-width digits") << QByteArray("１２") << def << def;
    // The explicit length of 3 is needed. Without it QByteArray would stop at the NUL and the row
    // would test plain "12", which is a valid number.
    QTest::newRow("NUL after digits") << QByteArray("12\0", 3) << def << def;

    // Only the first 2047 characters count, and they are cut before the
    // "0x" step.
    QTest::newRow("2047 characters, all used")
        << (QByteArray(2043, '0') + "1234") << def << 1234;
    // Leading spaces use up the limit too: 2040 spaces leave room for seven digits, so the 8 is
    // dropped and 1234567 remains.
    QTest::newRow("cut keeps a valid start")
        << (QByteArray(2040, ' ') + "12345678") << def << 1234567;
    // The 2047 spaces fill the limit and the 5 is character 2048, so what remains is blank and
    // gives the default.
    QTest::newRow("valid only beyond the cut")
        << (QByteArray(2047, ' ') + "5") << def << def;
    // Sign, 2045 zeros and the 7 make exactly 2047 characters. The x behind them would make the
    // text invalid, but it is cut off before the digits are checked.
    QTest::newRow("valid only through the cut")
        << ("+" + QByteArray(2045, '0') + "7x") << def << 7;
    // The prefix and the zeros take 2046 characters, so the 1 is the last one kept and the F is
    // lost. If the prefix were taken off before the cut, both digits would fit and the result
    // would be 31.
    QTest::newRow("cut before the 0x step")
        << ("0x" + QByteArray(2044, '0') + "1F") << def << 1;
    // clang-format on
}

void TestSettingsText::convertValue()
{
    QFETCH(QByteArray, text);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    QCOMPARE(SettingsText::convertValue(text, defaultValue), expected);
}

// A row lists what the four fields must hold after reading. 10000, 3000, 500 and 0 are the
// defaults of SequenceN, SequenceS, Tenmetsu and HideMC, expected wherever the key is missing,
// stands outside the first [Form] section or has an unusable value.
void TestSettingsText::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("sequenceN");
    QTest::addColumn<int>("sequenceS");
    QTest::addColumn<int>("tenmetsu");
    QTest::addColumn<int>("hideMC");

    // clang-format off
    QTest::newRow("all four keys")
        << QByteArray("[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=1\n")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("empty file") << QByteArray() << 10000 << 3000 << 500 << 0;
    QTest::newRow("no Form section")
        << QByteArray("[Other]\nSequenceN=8000\nHideMC=1\n")
        << 10000 << 3000 << 500 << 0;
    // Section membership is decided line by line: SequenceN comes before the header and is
    // ignored, while HideMC after it counts.
    QTest::newRow("keys before any section")
        << QByteArray("SequenceN=8000\n[Form]\nHideMC=1\n")
        << 10000 << 3000 << 500 << 1;
    QTest::newRow("unclosed header is no header")
        << QByteArray("[Form\nSequenceN=8000\n")
        << 10000 << 3000 << 500 << 0;
    QTest::newRow("mixed-case names")
        << QByteArray("[fORm]\nsEQUENCEn=8000\nSEQUENCES=2000\ntenmetsu=250\nHideMc=1\n")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("blanks around names and values")
        << QByteArray(" \t[ Form ]\t\n\t SequenceN \t= \t0x1F40 \t\nSequenceS=\t2000\nTenmetsu=12 \n")
        << 8000 << 2000 << 12 << 0;
    QTest::newRow("text after the header's bracket")
        << QByteArray("[Form] ; the settings\nSequenceN=8000\n")
        << 8000 << 3000 << 500 << 0;
    // Shift-JIS, as Windows programs write the file: the second byte of ゾ
    // (83 5D) is no "]", and Windows finds the section all the same.
    QTest::newRow("Shift-JIS text after the header, ending in 5D")
        << QByteArray("[Form]\x83\x5D\x83\x45\r\nSequenceN=8000\r\n")
        << 8000 << 3000 << 500 << 0;
    QTest::newRow("Shift-JIS comment on the header's line ending in 5D")
        << QByteArray("; \x90\xDD\x92\xE8\r\n[Form] ; \x83\x5D\r\nTenmetsu=250\r\n")
        << 10000 << 3000 << 250 << 0;
    // A lead byte never takes a line end with it: no trail byte lies below
    // 0x40.
    QTest::newRow("Shift-JIS lead byte before a line end")
        << QByteArray("; \x90\xDD\x83\n[Form]\nSequenceN=8000\n")
        << 8000 << 3000 << 500 << 0;
    // A valid UTF-8 line is no Shift-JIS: 定 (E5 AE 9A) ends in a Shift-JIS
    // lead byte, and "]" after it still closes the header.
    QTest::newRow("UTF-8 header ends the section")
        << QByteArray("[Form]\n[\xE8\xA8\xAD\xE5\xAE\x9A]\nSequenceN=1\n")
        << 10000 << 3000 << 500 << 0;
    // そ is 5D 30 in UTF-16 LE, 設定 2D 8A 9A 5B: bytes of "]" and "[",
    // yet no brackets.
    QTest::newRow("UTF-16 LE, CRLF")
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n"))
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("UTF-16 BE, CRLF")
        << utf16be(QStringLiteral("; 設定\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n"))
        << 8000 << 2000 << 250 << 1;
    // Units that are no ASCII character are nothing the file's rules know,
    // not the ASCII characters that share a byte with them: U+0A5B is no
    // line end and no "[".
    QTest::newRow("UTF-16 units sharing a byte with ASCII")
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=８０００\r\nHideMC=1\r\n") + QChar(0x0A5B) + QStringLiteral("Tenmetsu=250"))
        << 10000 << 3000 << 500 << 1;
    QTest::newRow("first of duplicate keys")
        << QByteArray("[Form]\nSequenceN=1\nsequencen=2\nSequenceN=3\n")
        << 1 << 3000 << 500 << 0;
    // Only the first [Form] section is read, even for keys it lacks. SequenceS stays 3000 although
    // [Other] has 5 and the second [form] has 4, and the HideMC=1 down there is ignored as well.
    QTest::newRow("first of duplicate sections")
        << QByteArray("[Form]\nSequenceN=1\n[Other]\nSequenceS=5\n[form]\nSequenceN=3\nSequenceS=4\nHideMC=1\n")
        << 1 << 3000 << 500 << 0;
    QTest::newRow("CRLF lines")
        << QByteArray("[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n")
        << 8000 << 2000 << 250 << 1;
    // A lone CR ends a line, as Windows reads the file; CR CR LF is a line
    // ended by CR, then an empty one.
    QTest::newRow("lone CR lines")
        << QByteArray("[Form]\rSequenceN=8000\rSequenceS=2000\rTenmetsu=250\rHideMC=1\r")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("last line ends in a lone CR")
        << QByteArray("[Form]\nSequenceS=2000\nSequenceN=8000\r")
        << 8000 << 2000 << 500 << 0;
    QTest::newRow("CR CR LF in the middle")
        << QByteArray("[Form]\r\nSequenceN=8000\r\r\nTenmetsu=250\r\n")
        << 8000 << 3000 << 250 << 0;
    QTest::newRow("lone CR between two keys on one LF line")
        << QByteArray("[Form]\nSequenceN=8000\rHideMC=1\n")
        << 8000 << 3000 << 500 << 1;
    QTest::newRow("LF CR is two line ends")
        << QByteArray("[Form]\n\rSequenceN=8000\n\r")
        << 8000 << 3000 << 500 << 0;
    QTest::newRow("UTF-16 LE, lone CR")
        << utf16le(QStringLiteral("[Form]\rSequenceN=8000\rHideMC=1\r"))
        << 8000 << 3000 << 500 << 1;
    QTest::newRow("BOM before the header")
        << (Bom + "[Form]\r\nSequenceN=8000\r\n")
        << 8000 << 3000 << 500 << 0;
    // With the whole content at hand, a last line without an ending is complete and counts.
    // readBeginning drops such a line, because there it may have been cut.
    QTest::newRow("no final line ending")
        << QByteArray("[Form]\nHideMC=1")
        << 10000 << 3000 << 500 << 1;
    QTest::newRow("binary garbage") << binaryGarbage() << 10000 << 3000 << 500 << 0;
    QTest::newRow("section after binary garbage")
        << (binaryGarbage() + "\n[Form]\nTenmetsu=250\n")
        << 10000 << 3000 << 250 << 0;
    // Each key falls back on its own: the valid SequenceS is kept between bad neighbours.
    // "HideMC==1" is split at the first "=", which leaves "=1", and that is no number.
    QTest::newRow("bad values, key by key")
        << QByteArray("[Form]\nSequenceN=12ab\nSequenceS=2000\nTenmetsu=\nHideMC==1\n")
        << 10000 << 2000 << 500 << 0;
    QTest::newRow("line without =")
        << QByteArray("[Form]\nSequenceN 8000\n")
        << 10000 << 3000 << 500 << 0;
    QTest::newRow("hex forms")
        << QByteArray("[Form]\nSequenceN=0x1F40\nSequenceS=$7D0\nTenmetsu=xFA\nHideMC=X1\n")
        << 8000 << 2000 << 250 << 1;
    // Low 16 and 8 bits are stored, nothing is clamped.
    QTest::newRow("low bits")
        << QByteArray("[Form]\nSequenceN=70000\nSequenceS=-1\nTenmetsu=-2147483648\nHideMC=257\n")
        << 4464 << 65535 << 0 << 1;
    // HideMC is not reduced to 0 or 1, so other values survive loading.
    QTest::newRow("HideMC 2 kept")
        << QByteArray("[Form]\nHideMC=2\n[Other]\n") << 10000 << 3000 << 500 << 2;
    QTest::newRow("HideMC -1")
        << QByteArray("[Form]\nHideMC=-1\n") << 10000 << 3000 << 500 << 255;
    // The range check comes before the narrowing. 2147483648 is refused and gives 10000, whereas
    // its low 16 bits would have been 0. $FFFFFFFF is accepted as -1, whose low 16 bits are 65535.
    QTest::newRow("int32 overflow gives the default")
        << QByteArray("[Form]\nSequenceN=2147483648\nSequenceS=$FFFFFFFF\n")
        << 10000 << 65535 << 500 << 0;
    // clang-format on
}

// The expected columns are int while the fields are narrower, so each field is widened first:
// QCOMPARE wants both sides to have the same type.
void TestSettingsText::read()
{
    QFETCH(QByteArray, content);
    QFETCH(int, sequenceN);
    QFETCH(int, sequenceS);
    QFETCH(int, tenmetsu);
    QFETCH(int, hideMC);

    // Values unlike any default, so a key left untouched shows.
    SignalState state = makeState(1, 2, 3, 4);
    state.Phase = 5;
    SettingsText::read(state, content);
    QCOMPARE(int(state.SequenceN), sequenceN);
    QCOMPARE(int(state.SequenceS), sequenceS);
    QCOMPARE(int(state.Tenmetsu), tenmetsu);
    QCOMPARE(int(state.HideMC), hideMC);
    // Phase is no setting.
    QCOMPARE(state.Phase, quint8(5));
}

// A line counts only once its line end has been seen. In the first row "80" would pass as a number
// although the file may go on with "8000", so SequenceN must fall back to 10000, while HideMC on
// the finished line above is used.
void TestSettingsText::readBeginning_data()
{
    QTest::addColumn<QByteArray>("beginning");
    QTest::addColumn<int>("sequenceN");
    QTest::addColumn<int>("hideMC");

    // clang-format off
    // The last line is cut where the rest of the file was left unread.
    QTest::newRow("value cut") << QByteArray("[Form]\nHideMC=1\nSequenceN=80") << 10000 << 1;
    QTest::newRow("cut after a line end") << QByteArray("[Form]\nSequenceN=8000\n") << 8000 << 0;
    // A CR as the last byte already finishes the line, whether or not an LF would come next,
    // because the value in front of it can no longer grow.
    QTest::newRow("cut after a CR") << QByteArray("[Form]\r\nSequenceN=8000\r") << 8000 << 0;
    QTest::newRow("no line end at all") << QByteArray("[Form]SequenceN=8000") << 10000 << 0;
    // chopped(1) removes one byte and so leaves half of the final "0". The unfinished line is
    // dropped as a whole, and the complete lines before it still count.
    QTest::newRow("UTF-16, cut inside a unit")
        << utf16le(QStringLiteral("[Form]\r\nHideMC=1\r\nSequenceN=8000")).chopped(1) << 10000 << 1;
    QTest::newRow("UTF-16, cut after a line end")
        << utf16be(QStringLiteral("[Form]\r\nSequenceN=8000\r\n")) << 8000 << 0;
    // clang-format on
}

void TestSettingsText::readBeginning()
{
    QFETCH(QByteArray, beginning);
    QFETCH(int, sequenceN);
    QFETCH(int, hideMC);

    SignalState state = makeState(1, 2, 3, 4);
    SettingsText::readBeginning(state, beginning);
    QCOMPARE(int(state.SequenceN), sequenceN);
    QCOMPARE(int(state.HideMC), hideMC);
    // No row contains SequenceS, so it must go from 2 to its default. Reading a beginning sets the
    // missing settings too and does not leave old values in place.
    QCOMPARE(int(state.SequenceS), 3000);
}

// The rows fix how a save edits a file. Values in the first [Form] section are replaced where they
// stand, missing keys are added behind that section's last key line or, without one, behind its
// header, and a missing section is appended at the end. Other lines keep their bytes.
void TestSettingsText::updatedContent_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Every row saves SequenceN 8000, SequenceS 2000, Tenmetsu 250, HideMC 2.
    const QByteArray form = "[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n";
    const QByteArray keys = "SequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n";

    // A file with no line ending yet gets the platform's.
#ifdef Q_OS_WIN
    const QByteArray firstForm = QByteArray(form).replace("\n", "\r\n");
#else
    const QByteArray &firstForm = form;
#endif

    // clang-format off
    QTest::newRow("empty file") << QByteArray("") << firstForm;
    QTest::newRow("BOM only") << Bom << (Bom + firstForm);
    QTest::newRow("section appended after foreign lines")
        << QByteArray("; comment\n[Other]\nKey=Value\n\nunknown line\n")
        << QByteArray("; comment\n[Other]\nKey=Value\n\nunknown line\n") + form;
    // The open last line is ended first. Otherwise the header would run on from "Key=Value" and
    // not be a header at all.
    QTest::newRow("section appended, no final line ending")
        << QByteArray("[Other]\nKey=Value")
        << QByteArray("[Other]\nKey=Value\n") + form;
    QTest::newRow("section appended to CRLF file")
        << QByteArray("[Other]\r\nKey=Value")
        << QByteArray("[Other]\r\nKey=Value\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    // An appended section takes the first line ending of the file, CRLF here, even though the line
    // just before it ends in LF.
    QTest::newRow("first line ending sets the style")
        << QByteArray("[Other]\r\nA=1\nB=2\n")
        << QByteArray("[Other]\r\nA=1\nB=2\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    // Keys added to an existing section follow that section and not the start of the file: the
    // first line ends in LF, but the new keys get the CRLF of the SequenceN line.
    QTest::newRow("added keys end as the section's lines")
        << QByteArray("; comment\n[Form]\r\nSequenceN=1\r\n; note\n")
        << QByteArray("; comment\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n; note\n");
    QTest::newRow("added keys after a last line without ending")
        << QByteArray("; comment\n[Form]\r\nSequenceN=1")
        << QByteArray("; comment\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    // Each line keeps its own ending; keys added end as the section's line
    // before them.
    QTest::newRow("lone CR lines kept, keys added with CR")
        << QByteArray("; note\r\n[Form]\rSequenceN=1\r; after\n")
        << QByteArray("; note\r\n[Form]\rSequenceN=8000\rSequenceS=2000\rTenmetsu=250\rHideMC=2\r; after\n");
    QTest::newRow("last line ends in a lone CR")
        << QByteArray("[Form]\nSequenceS=1\nTenmetsu=3\nHideMC=4\nSequenceN=5\r")
        << QByteArray("[Form]\nSequenceS=2000\nTenmetsu=250\nHideMC=2\nSequenceN=8000\r");
    QTest::newRow("CR CR LF kept byte for byte")
        << QByteArray("[Form]\r\nSequenceN=1\r\r\nSequenceS=2\r\nTenmetsu=3\r\r\nHideMC=4\r\r\n[Other]\r\r\nA=1\r")
        << QByteArray("[Form]\r\nSequenceN=8000\r\r\nSequenceS=2000\r\nTenmetsu=250\r\r\nHideMC=2\r\r\n[Other]\r\r\nA=1\r");
    // All four keys exist, so nothing is added and the last line stays without an ending.
    QTest::newRow("every ending kept, mixed")
        << QByteArray("[Form]\nSequenceN=1\rSequenceS=2\r\nTenmetsu=3\n\rHideMC=4")
        << QByteArray("[Form]\nSequenceN=8000\rSequenceS=2000\r\nTenmetsu=250\n\rHideMC=2");
    QTest::newRow("section appended to a lone CR file")
        << QByteArray("[Other]\rA=1")
        << QByteArray("[Other]\rA=1\r[Form]\rSequenceN=8000\rSequenceS=2000\rTenmetsu=250\rHideMC=2\r");
    // The HideMC line ends at the first CR, and the CR LF after it is an empty line. The three
    // missing keys therefore go between the two and end in a single CR.
    QTest::newRow("UTF-16 BE, lone CR, keys added")
        << utf16be(QStringLiteral("[Form]\rHideMC=4\r\r\n"))
        << utf16be(QStringLiteral("[Form]\rHideMC=2\rSequenceN=8000\rSequenceS=2000\rTenmetsu=250\r\r\n"));
    // If the header were not recognised here, a second [Form] would be appended and the old
    // SequenceN=1 would stay in the file.
    QTest::newRow("Shift-JIS header kept, keys added to it")
        << QByteArray("; \x90\xDD\x92\xE8\r\n[Form] ; \x83\x5D\r\nSequenceN=1\r\n")
        << QByteArray("; \x90\xDD\x92\xE8\r\n[Form] ; \x83\x5D\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    QTest::newRow("Shift-JIS value replaced")
        << QByteArray("[Form]\x83\x5D\nSequenceN=\x82\x50\nSequenceS=2\nTenmetsu=3\nHideMC=4\n")
        << QByteArray("[Form]\x83\x5D\n") + keys;
    QTest::newRow("UTF-16 LE, CRLF")
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=1\r\n; メモ=1\r\n\r\n[Other]\r\nA=1\r\n"))
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n"
                                  "; メモ=1\r\n\r\n[Other]\r\nA=1\r\n"));
    QTest::newRow("UTF-16 BE, CRLF, section appended")
        << utf16be(QStringLiteral("; 設定\r\n[Other]\r\nA=い"))
        << utf16be(QStringLiteral("; 設定\r\n[Other]\r\nA=い\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n"));
    QTest::newRow("UTF-16 LE, LF, values replaced")
        << utf16le(QStringLiteral("[Form]\nSequenceN=1\nSequenceS=2\nTenmetsu=3\nHideMC=4\n"))
        << utf16le(QString::fromLatin1(form));
    // The byte order mark alone decides the encoding of the new section, which must be written in
    // 16-bit units even though there is no text yet to go by.
    QTest::newRow("UTF-16 byte order mark only")
        << QByteArray("\xFF\xFE") << utf16le(QString::fromLatin1(firstForm));
    // Half a unit is no character; it stays last, after the added keys, so
    // the units before it stay whole.
    QTest::newRow("UTF-16 with an odd last byte")
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=1")) + '\x30'
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n")) + '\x30';
    QTest::newRow("section appended after binary garbage")
        << binaryGarbage() << binaryGarbage() + "\n" + form;
    QTest::newRow("values replaced in place")
        << QByteArray("[Form]\nSequenceN=1\nSequenceS=2\nTenmetsu=3\nHideMC=4\n")
        << form;
    QTest::newRow("header is the last line")
        << QByteArray("[Other]\nA=1\n[Form]")
        << QByteArray("[Other]\nA=1\n") + form;
    // A comment line is not a key line even when it contains "=", so the new keys go above it,
    // right under the header.
    QTest::newRow("keys go right after a header without keys")
        << QByteArray("[Form]\n; note=about the keys\n\n[Other]\n")
        << QByteArray("[Form]\n") + keys + "; note=about the keys\n\n[Other]\n";
    // Any key marks the end of the key block, also a foreign one: the new keys follow Other=1 and
    // stay above the blank line and the comment. The empty HideMC is filled in place and not added
    // again.
    QTest::newRow("keys go after the last key line")
        << QByteArray("[Form]\nHideMC=\nOther=1\n\n; trailing comment\n")
        << QByteArray("[Form]\nHideMC=2\nOther=1\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\n\n; trailing comment\n");
    QTest::newRow("last key line without line ending")
        << QByteArray("[Form]\nSequenceN=1")
        << form;
    // The second section keeps SequenceS=2. That does no harm to the saved values, since read
    // stops looking after the first [Form].
    QTest::newRow("second [Form] left alone")
        << QByteArray("[Form]\nSequenceN=1\n[Form]\nSequenceS=2\n")
        << QByteArray("[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n[Form]\nSequenceS=2\n");
    QTest::newRow("keys before any section left alone")
        << QByteArray("SequenceN=1\n[Form]\n")
        << QByteArray("SequenceN=1\n") + form;
    // Replacing a value keeps the text up to and including "=" and drops the rest of the line, so
    // "  sequencen = 0x10 ; note" becomes "  sequencen =8000". The duplicate sequencen=99 is not
    // changed, but it is the last key line, so SequenceS and Tenmetsu are added behind it.
    QTest::newRow("foreign lines kept byte for byte")
        << (Bom + "; comment\r\n"
                  "[Other]\r\n"
                  "SequenceN=1\r\n"
                  "\r\n"
                  "  [ form ]  \r\n"
                  "  sequencen = 0x10 ; note\r\n"
                  "garbage line\r\n"
                  "HIDEMC=7\r\n"
                  "sequencen=99\r\n"
                  "; trailing comment\r\n"
                  "\r\n"
                  "[Form]\r\n"
                  "Tenmetsu=5\r\n"
                  "[Last]\r\n"
                  "x=y")
        << (Bom + "; comment\r\n"
                  "[Other]\r\n"
                  "SequenceN=1\r\n"
                  "\r\n"
                  "  [ form ]  \r\n"
                  "  sequencen =8000\r\n"
                  "garbage line\r\n"
                  "HIDEMC=2\r\n"
                  "sequencen=99\r\n"
                  "SequenceS=2000\r\n"
                  "Tenmetsu=250\r\n"
                  "; trailing comment\r\n"
                  "\r\n"
                  "[Form]\r\n"
                  "Tenmetsu=5\r\n"
                  "[Last]\r\n"
                  "x=y");
    // clang-format on
}

// Three properties are checked per row: the exact bytes, that saving again over the result adds or
// moves nothing, and that read gets the saved values back out of it.
void TestSettingsText::updatedContent()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const SignalState state = makeState(8000, 2000, 250, 2);

    QCOMPARE(SettingsText::updatedContent(before, state), after);
    // A second save changes nothing.
    QCOMPARE(SettingsText::updatedContent(after, state), after);

    // Each starting value differs from the saved one, so a field that read fails to set makes the
    // comparison fail.
    SignalState loaded = makeState(1, 2, 3, 4);
    SettingsText::read(loaded, after);
    QCOMPARE(loaded.SequenceN, state.SequenceN);
    QCOMPARE(loaded.SequenceS, state.SequenceS);
    QCOMPARE(loaded.Tenmetsu, state.Tenmetsu);
    QCOMPARE(loaded.HideMC, state.HideMC);
}

// This main creates no application object, which is enough because the tests only work on byte
// arrays and need no event loop. The moc output is included below since the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"
