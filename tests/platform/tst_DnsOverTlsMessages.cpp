/*
 * Checks the two layers of DNS over TLS without a connection: the two-byte length that separates
 * messages on the stream, and the DNS messages that are asked and read. Each test takes its rows
 * from the _data method of the same name, and the rows also cover input that must be refused.
 * Responses are made by altering the bytes of a real query, so id, question and name agree with
 * what was asked unless a row changes them on purpose.
 */
#include "core/DnsOverTlsFraming.h"
#include "platform/linux/AresDnsMessage.h"

#include <QTest>
#include <QtEndian>

using namespace nimbrel;
using Answer = AresDnsMessage::Answer;

namespace {

const QString asked = QStringLiteral("abc.nimbrel.test");
// The two bytes differ, so an id read in the wrong byte order would not match.
constexpr quint16 askedId = 0x1234;

QByteArray query(const QString &name = asked, quint16 id = askedId)
{
    // A query that cannot be made becomes an empty array, which response() passes on unchanged
    // because it is shorter than a header.
    const auto made = AresDnsMessage::addressQuery(name, id);
    return made ? *made : QByteArray();
}

// A response made from a query: the response flag (unless `isResponse` is false) and the response code set, and
// when `address` is set, one answer with that address for the name asked (by a pointer to the question's name).
QByteArray response(QByteArray message, quint8 code, bool address = false, bool isResponse = true)
{
    // A DNS header takes 12 bytes; the writes below reach into bytes 2 to 7.
    if (message.size() < 12)
        return message;
    // The top bit of byte 2 marks a response; the other flags of the query stay as they were.
    if (isResponse)
        message[2] = char(quint8(message[2]) | 0x80);
    // The response code is the low half of byte 3, so the high half is kept.
    message[3] = char((quint8(message[3]) & 0xf0) | code);
    if (address) {
        qToBigEndian<quint16>(1, message.data() + 6); // one answer
        // The record is simply appended, which is right only because the query ends with its
        // question and has no further records. The pointer's offset, 0x0c or 12, is where the
        // question's name starts, directly after the header.
        message.append(QByteArray::fromHex("c00c"
                                           "0001"
                                           "0001"
                                           "0000003c"
                                           "0004"
                                           "0a570909"));
    }
    return message;
}

} // namespace

// DNS over TLS's pieces that need no network: the stream's framing of messages, and the DNS messages themselves as
// c-ares makes and reads them, for the responses a server may send.
class TestDnsOverTlsMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachMessageGoesAfterItsTwoByteLength_data();
    void eachMessageGoesAfterItsTwoByteLength();
    void takingMessagesOffTheStream_data();
    void takingMessagesOffTheStream();
    void queriesAreMadeByCAres_data();
    void queriesAreMadeByCAres();
    void responsesReadAsAnswersOrWhyNone_data();
    void responsesReadAsAnswersOrWhyNone();
};

void TestDnsOverTlsMessages::eachMessageGoesAfterItsTwoByteLength_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("frame"); // empty when it is refused

    QTest::newRow("one byte") << QByteArray("x") << QByteArray::fromHex("0001") + "x";
    // 300 is 1 * 256 + 44, so the length is written as 01 2c, high byte first.
    QTest::newRow("300 bytes") << QByteArray(300, 'a') << QByteArray::fromHex("012c") + QByteArray(300, 'a');
    QTest::newRow("the largest a length of two bytes carries")
        << QByteArray(65535, 'b') << QByteArray::fromHex("ffff") + QByteArray(65535, 'b');
    // 65536 is 0x10000: its low two bytes are 0000, so a length cut to two bytes would announce an
    // empty message.
    QTest::newRow("one byte too long is refused") << QByteArray(65536, 'c') << QByteArray();
    QTest::newRow("an empty message is refused") << QByteArray() << QByteArray();
}

void TestDnsOverTlsMessages::eachMessageGoesAfterItsTwoByteLength()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, frame);
    const auto framed = DnsOverTlsFraming::framed(message);
    // An empty frame stands for a refusal, which must come with a reason.
    if (frame.isEmpty()) {
        QVERIFY(!framed);
        QVERIFY(!framed.error().isEmpty());
        return;
    }
    QVERIFY2(framed, framed ? "" : qPrintable(framed.error()));
    QCOMPARE(*framed, frame);
}

void TestDnsOverTlsMessages::takingMessagesOffTheStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<QByteArray>("rest");

    QTest::newRow("nothing yet") << QByteArray() << QList<QByteArray>{} << QByteArray();
    QTest::newRow("half a length") << QByteArray::fromHex("00") << QList<QByteArray>{} << QByteArray::fromHex("00");
    QTest::newRow("a length without its message")
        << QByteArray::fromHex("0003") << QList<QByteArray>{} << QByteArray::fromHex("0003");
    // Two of three bytes are there. Nothing is taken, and the length stays in the stream with
    // them, so that the message can be read once the last byte arrives.
    QTest::newRow("part of a message") << QByteArray::fromHex("0003") + "ab" << QList<QByteArray>{}
                                       << QByteArray::fromHex("0003") + "ab";
    QTest::newRow("one whole message") << QByteArray::fromHex("0003") + "abc" << QList<QByteArray>{"abc"}
                                       << QByteArray();
    // The lengths 2 and 1 give "ab" and "c". The third message announces five bytes but has two,
    // so it is left with its length.
    QTest::newRow("two messages and the start of a third")
        << QByteArray::fromHex("0002") + "ab" + QByteArray::fromHex("0001") + "c" + QByteArray::fromHex("0005") + "de"
        << QList<QByteArray>{"ab", "c"} << QByteArray::fromHex("0005") + "de";
    // An empty message is taken from the stream although framed() refuses to make one. It has to
    // differ from "no whole message yet", or the "z" behind it would never be reached.
    QTest::newRow("an empty message") << QByteArray::fromHex("0000") + QByteArray::fromHex("0001") + "z"
                                      << QList<QByteArray>{"", "z"} << QByteArray();
    QTest::newRow("the largest message") << QByteArray::fromHex("ffff") + QByteArray(65535, 'q') +
                                                QByteArray::fromHex("00")
                                         << QList<QByteArray>{QByteArray(65535, 'q')} << QByteArray::fromHex("00");
}

void TestDnsOverTlsMessages::takingMessagesOffTheStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QByteArray, rest);
    QList<QByteArray> taken;
    // takeMessage() removes what it returns from the stream, and returns none when no whole
    // message is left.
    while (const std::optional<QByteArray> message = DnsOverTlsFraming::takeMessage(stream)) {
        taken.append(*message);
        // Ends the loop if messages keep coming without the stream getting shorter.
        QVERIFY(taken.size() <= messages.size());
    }
    QCOMPARE(taken, messages);
    QCOMPARE(stream, rest);
}

void TestDnsOverTlsMessages::queriesAreMadeByCAres_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint16>("id");
    QTest::addColumn<QByteArray>("message"); // empty when the name cannot be asked

    // Header: id, flags with recursion desired, one question, no other records (no EDNS); then the question.
    QTest::newRow("a name") << asked << quint16(0xbeef)
                            << QByteArray::fromHex("beef"
                                                   "0100"
                                                   "0001"
                                                   "0000"
                                                   "0000"
                                                   "0000"
                                                   "03616263"
                                                   "076e696d6272656c"
                                                   "0474657374"
                                                   "00"
                                                   "0001"
                                                   "0001");
    // The final dot only marks the name as complete: apart from the id, the bytes are the same as
    // in the row above.
    QTest::newRow("with a final dot") << QStringLiteral("abc.nimbrel.test.") << quint16(1)
                                      << QByteArray::fromHex("0001"
                                                             "0100"
                                                             "0001"
                                                             "0000"
                                                             "0000"
                                                             "0000"
                                                             "03616263"
                                                             "076e696d6272656c"
                                                             "0474657374"
                                                             "00"
                                                             "0001"
                                                             "0001");
    // A label's length byte has its top two bits reserved, which leaves 63 as the largest length;
    // 64 would be 0x40.
    QTest::newRow("a label longer than 63 characters")
        << QString(64, u'a') + QStringLiteral(".nimbrel.test") << quint16(2) << QByteArray();
}

void TestDnsOverTlsMessages::queriesAreMadeByCAres()
{
    QFETCH(QString, name);
    QFETCH(quint16, id);
    QFETCH(QByteArray, message);
    const auto made = AresDnsMessage::addressQuery(name, id);
    if (message.isEmpty()) {
        QVERIFY(!made);
        QVERIFY2(made.error().contains(name), qPrintable(made.error()));
        return;
    }
    QVERIFY2(made, made ? "" : qPrintable(made.error()));
    // Compared as hex, so that a failure prints readable bytes.
    QCOMPARE(made->toHex(), message.toHex());
    QCOMPARE(AresDnsMessage::messageId(*made), id);
}

void TestDnsOverTlsMessages::responsesReadAsAnswersOrWhyNone_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("reading"); // the answer, or a part of the reason it is none

    QTest::newRow("an address") << response(query(), 0, true) << "addresses";
    // DNS names are compared without regard to case, so this response still belongs to the name
    // asked.
    QTest::newRow("the name in other letters")
        << response(query(QStringLiteral("ABC.Nimbrel.Test")), 0, true) << "addresses";
    // Response code 0 without any record: the name exists but has no such address. Like the
    // missing name below, it is read as an answer and not as an error.
    QTest::newRow("no address of that type") << response(query(), 0) << "noAddress";
    QTest::newRow("no such name") << response(query(), 3) << "noSuchName";
    QTest::newRow("refused") << response(query(), 5) << "refused";
    QTest::newRow("server failure") << response(query(), 2) << "reported a failure";
    QTest::newRow("not implemented") << response(query(), 4) << "could not answer";
    // Only the id differs, 0x1235 instead of 0x1234; the name and the address would do.
    QTest::newRow("another query's id") << response(query(asked, askedId + 1), 0, true) << "no response to the query";
    QTest::newRow("the query itself, no response") << response(query(), 0, true, false) << "no response to the query";
    QTest::newRow("another name") << response(query(QStringLiteral("abd.nimbrel.test")), 0, true)
                                  << "not about the name";
    QByteArray truncated = response(query(), 0);
    // Bit 0x02 of byte 2 is the flag by which a server says that it shortened the message.
    truncated[2] = char(quint8(truncated[2]) | 0x02);
    QTest::newRow("cut short by the server") << truncated << "cut short";
    // One byte less than the 12 of a header.
    QTest::newRow("too short for a header") << response(query(), 0).left(11) << "too short";
    // The header is whole and still counts one question, but no question follows it.
    QTest::newRow("a header without its question") << response(query(), 0).left(12) << "could not be read";
    // The record announces four bytes of address, and two of them are gone.
    QTest::newRow("an answer cut off") << response(query(), 0, true).chopped(2) << "could not be read";
    // The response itself takes 34 bytes, 12 of header and 22 of question, so the whole is 65569
    // bytes and over the limit of 65535.
    QTest::newRow("longer than a message can be") << response(query(), 0) + QByteArray(65535, '\0') << "longer";
}

void TestDnsOverTlsMessages::responsesReadAsAnswersOrWhyNone()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, reading);
    const auto read = AresDnsMessage::readResponse(response, askedId, asked);
    const std::map<QString, Answer> answers{
        {"addresses", Answer::addresses}, {"noAddress", Answer::noAddress}, {"noSuchName", Answer::noSuchName}};
    // A reading found in the map is the expected answer. Any other is text that the error has to
    // contain, so a new kind of answer needs an entry in the map as well as a row.
    if (const auto answer = answers.find(reading); answer != answers.end()) {
        QVERIFY2(read, read ? "" : qPrintable(read.error()));
        QCOMPARE(*read, answer->second);
        return;
    }
    QVERIFY2(!read, "read as an answer");
    QVERIFY2(read.error().contains(reading), qPrintable(read.error()));
}

QTEST_GUILESS_MAIN(TestDnsOverTlsMessages)
#include "tst_DnsOverTlsMessages.moc"
