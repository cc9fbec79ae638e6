#include "validation/answer_scanner.h"

#include <string>

#include "run/file_stop.h"
#include "run/rejection.h"
#include "run/verdict.h"
#include "textio/failure_text.h"
#include "textio/text_bytes.h"
#include "validation/matched_words.h"

namespace segcheck {

namespace {

constexpr int kMaxSliceLength = 20;
constexpr std::string_view kReadingAnswer = "read answer file";
// Text bytes shown on each side of a rejection's place.
constexpr int kExcerptSide = 12;

bool hasWord(OccurrenceMasks masks, int16_t start, int length) {
  return (masks[start] >> (length - 1)) & 1u;
}

bool isContinuationByte(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Text positions a..b as a string, cut to 20 bytes; empty when a > b.
std::string textSlice(const TextStore& store, int16_t a, int16_t b) {
  std::string slice;
  for (int position = a; position <= b && slice.size() < kMaxSliceLength; ++position) {
    slice += static_cast<char>(store[position]);
  }
  return slice;
}

// The text positions from..to-1 (a span of the text, 1..n+1) marked in the
// excerpt, with up to kExcerptSide bytes on each side. Edges are moved so
// that no UTF-8 letter is cut: a marked byte inside a letter takes the
// whole letter, and an excerpt neither begins nor ends inside one.
void takeExcerpt(const AnswerContext& context, int from, int to, Rejection& rejection) {
  const TextStore& store = context.store;
  const int last = context.textLength + 1;
  // An over-long word shows the bytes that made it too long and no more.
  if (to - from > kMaxWordLength + 1) {
    to = from + kMaxWordLength + 1;
    rejection.markCut = true;
  }
  if (to == from + 1) {
    for (int k = 0; k < 3 && from > 1 && isContinuationByte(store[from]); ++k) --from;
    for (int k = 0; k < 3 && to <= last && isContinuationByte(store[to]); ++k) ++to;
  }
  int begin = from - kExcerptSide;
  if (begin < 1) begin = 1;
  for (int k = 0; k < 3 && begin < from && isContinuationByte(store[begin]); ++k) ++begin;
  int end = to + kExcerptSide;
  if (end > last + 1) end = last + 1;
  for (int k = 0; k < 3 && end <= last && isContinuationByte(store[end]); ++k) ++end;
  auto bytes = [&](int a, int b) {
    std::string slice;
    for (int q = a; q < b; ++q) slice += static_cast<char>(store[q]);
    return slice;
  };
  rejection.before = bytes(begin, from);
  rejection.marked = bytes(from, to);
  rejection.after = bytes(to, end);
  rejection.cutBefore = begin > 1;
  rejection.cutAfter = end <= last;
}

// A rejection at a byte of the answer: `offset` bytes were read before it.
Rejection placeAt(Rejection::Fault fault, int32_t offset, int32_t word, int32_t textOffset) {
  Rejection rejection;
  rejection.fault = fault;
  rejection.answerOffset = offset;
  rejection.word = word;
  rejection.textOffset = textOffset;
  return rejection;
}

// Before a byte is judged, the answer's bytes so far are the p-1 text
// letters matched and one space for each word counted at a space.
int32_t bytesBefore(const ScanState& state) {
  return state.position - 1 + state.words;
}

// The word from s to p-1, judged at the space or "." that ends it; `state`
// holds the scan as the byte was read (before the word was counted).
Rejection wordRejection(Rejection::Fault fault, const AnswerContext& context,
                        const ScanState& state) {
  const int length = state.position - state.start;
  Rejection rejection =
      placeAt(fault, bytesBefore(state) - length, state.words + 1, state.start - 1);
  if (fault == Rejection::Fault::kUnknownWord) {
    rejection.answerWord =
        textSlice(context.store, state.start, static_cast<int16_t>(state.position - 1));
  }
  takeExcerpt(context, state.start, state.position, rejection);
  return rejection;
}

// The answer word from `start` to `position`-1 may hold at most 16 bytes.
void expectShortWord(const AnswerContext& context, const ScanState& state) {
  expect(
      state.position - state.start <= kMaxWordLength,
      [] { return "Cuvant mai mare de 16 caractere"; },
      [&] { return wordRejection(Rejection::Fault::kLongWord, context, state); });
}

void expectWordFound(const AnswerContext& context, const ScanState& state) {
  expect(
      hasWord(context.masks, state.start, state.position - state.start),
      [&] {
        return "Cuvantul : " +
               textSlice(context.store, state.start, static_cast<int16_t>(state.position - 1)) +
               " nu exista in dictionar";
      },
      [&] { return wordRejection(Rejection::Fault::kUnknownWord, context, state); });
}

std::string characterMessage(uint8_t answerByte, uint8_t textByte) {
  std::string message = "Caracter incorect : \"";
  message += static_cast<char>(answerByte);
  message += "\" in loc de \"";
  message += static_cast<char>(textByte);
  message += '"';
  return message;
}

Rejection byteRejection(const TextReader& reader, const AnswerContext& context,
                        const ScanState& state, uint8_t answerByte) {
  Rejection rejection = placeAt(Rejection::Fault::kWrongByte, bytesBefore(state), state.words + 1,
                                state.position - 1);
  rejection.answerByte = answerByte;
  rejection.textByte = context.store[state.position];
  rejection.answerEnded = answerByte == kEofMark && reader.atEndOfData();
  rejection.pastText = state.position == context.textLength + 1;
  takeExcerpt(context, state.position, state.position + 1, rejection);
  return rejection;
}

struct SegmentationEnd {
  int16_t words = 0;
  // The answer byte of the closing ".", 0 first.
  int32_t stopOffset = 0;
};

// The segmentation form: words of the text separated by single spaces and
// closed by ".".
SegmentationEnd scanSegmentation(TextReader& reader, const AnswerContext& context) {
  const int16_t end = static_cast<int16_t>(context.textLength + 1);
  ScanState state;
  for (;;) {
    // At each word's start the words read ahead that are plainly right are
    // taken whole; from the first word that is not, the bytes are judged one
    // by one below, so that the first fault is found and told where this
    // scan alone would find it. Most answers are judged in 16-byte steps so:
    // english-10k's 57,208 bytes took 265 us byte by byte. A failure of the
    // reader can be pending only behind a 26 (the end of the data stands for
    // one): bytes read ahead never come with one, which lets the test below
    // skip the reader's code for every other byte.
    takeMatchedWords(reader, context, state);
    const uint8_t ch = reader.readChar();
    if (ch == kEofMark) stopOnFailure(reader, kReadingAnswer);
    if (ch == '.') {
      expect(
          state.position == end, [] { return "Sirul s-a terminat prea repede"; },
          [&] {
            Rejection rejection =
                placeAt(Rejection::Fault::kEndedEarly, bytesBefore(state),
                        state.words + (state.position != state.start), state.position - 1);
            takeExcerpt(context, state.position, state.position, rejection);
            return rejection;
          });
      const int32_t stopOffset = bytesBefore(state);
      if (state.position != state.start) {
        expectShortWord(context, state);
        expectWordFound(context, state);
        ++state.words;
      }
      return SegmentationEnd{state.words, stopOffset};
    }
    if (ch == ' ') {
      expect(
          state.position != state.start,
          [] { return "Mai multe spatii la rand sau spatiu la inceput"; },
          [&] {
            Rejection rejection = placeAt(Rejection::Fault::kRepeatedSpace, bytesBefore(state),
                                          state.words, state.position - 1);
            takeExcerpt(context, state.position, state.position, rejection);
            return rejection;
          });
      expectShortWord(context, state);
      expectWordFound(context, state);
      ++state.words;
      state.start = state.position;
      continue;
    }
    const uint8_t expected = context.store[state.position];
    expect(
        ch == expected, [&] { return characterMessage(ch, expected); },
        [&] { return byteRejection(reader, context, state, ch); });
    ++state.position;
  }
}

}  // namespace

void scanAnswer(TextReader& reader, std::string_view answerName, const AnswerContext& context) {
  reader.openForReading(answerName);
  expect(
      reader.errorCode() == 0, [] { return kNoAnswerFileMessage; },
      [&] {
        Rejection rejection;
        rejection.fault = Rejection::Fault::kNoAnswerFile;
        rejection.answerName = std::string(answerName);
        rejection.openError = describeSystemError(reader.systemError());
        return rejection;
      });

  const uint16_t least = context.counts[context.textLength + 1];
  SegmentationEnd segmentation;
  if (least == kUnreachable) {
    const uint8_t ch = reader.readChar();
    stopOnFailure(reader, kReadingAnswer);
    expect(
        ch == '0', [] { return "Pentru cazul dat nu exista solutie"; },
        [&] {
          Rejection rejection = placeAt(Rejection::Fault::kNoSolutionMark, 0, 1, 0);
          rejection.answerByte = ch;
          rejection.answerEnded = ch == kEofMark && reader.atEndOfData();
          return rejection;
        });
  } else {
    segmentation = scanSegmentation(reader, context);
  }
  const int16_t words = segmentation.words;
  expect(
      static_cast<int32_t>(words) <= static_cast<int32_t>(least),
      [] { return "Numarul de cuvinte nu e minim "; },
      [&] {
        // Only the segmentation form gets here: the place is its ".".
        Rejection rejection = placeAt(Rejection::Fault::kNotLeast, segmentation.stopOffset, words,
                                      context.textLength);
        rejection.words = words;
        rejection.least = least;
        return rejection;
      });

  reader.close();
  stopOnFailure(reader, "close answer file");
}

}  // namespace segcheck
