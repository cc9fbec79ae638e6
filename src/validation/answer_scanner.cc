#include "validation/answer_scanner.h"

#include "run/file_failure.h"
#include "run/verdict.h"

namespace segcheck {

namespace {

constexpr int kMaxSliceLength = 20;

bool hasWord(OccurrenceMasks masks, int16_t start, int length) {
  return (masks[start] >> (length - 1)) & 1u;
}

// The answer word from `start` to `position`-1 may hold at most 16 bytes.
void expectShortWord(int16_t start, int16_t position) {
  expect(position - start <= kMaxWordLength, "Cuvant mai mare de 16 caractere");
}

void expectWordFound(const AnswerContext& context, int16_t start, int16_t position) {
  expect(hasWord(context.masks, start, position - start), [&] {
    return "Cuvantul : " + textSlice(context.store, start, static_cast<int16_t>(position - 1)) +
           " nu exista in dictionar";
  });
}

std::string characterMessage(uint8_t answerByte, uint8_t textByte) {
  std::string message = "Caracter incorect : \"";
  message += static_cast<char>(answerByte);
  message += "\" in loc de \"";
  message += static_cast<char>(textByte);
  message += '"';
  return message;
}

// The segmentation form: words of the text separated by single spaces and
// closed by ".". Returns the number of words.
int16_t scanSegmentation(TextReader& reader, const AnswerContext& context) {
  const int16_t end = static_cast<int16_t>(context.textLength + 1);
  int16_t position = 1;
  int16_t start = 1;
  int16_t words = 0;
  for (;;) {
    const uint8_t ch = reader.readChar();
    stopOnFailure(reader, "read answer file");
    if (ch == '.') {
      expect(position == end, "Sirul s-a terminat prea repede");
      if (position != start) {
        expectShortWord(start, position);
        ++words;
        expectWordFound(context, start, position);
      }
      return words;
    }
    if (ch == ' ') {
      ++words;
      expect(position != start, "Mai multe spatii la rand sau spatiu la inceput");
      expectShortWord(start, position);
      expectWordFound(context, start, position);
      start = position;
      continue;
    }
    const uint8_t expected = context.store[position];
    expect(ch == expected, [&] { return characterMessage(ch, expected); });
    ++position;
  }
}

}  // namespace

std::string textSlice(const TextStore& store, int16_t a, int16_t b) {
  std::string slice;
  for (int position = a; position <= b && slice.size() < kMaxSliceLength; ++position) {
    slice += static_cast<char>(store[position]);
  }
  return slice;
}

void scanAnswer(TextReader& reader, std::string_view answerName, const AnswerContext& context) {
  reader.openForReading(answerName);
  expect(reader.errorCode() == 0, kNoAnswerFileMessage);

  const uint16_t least = context.counts[context.textLength + 1];
  int16_t words = 0;
  if (least == kUnreachable) {
    const uint8_t ch = reader.readChar();
    stopOnFailure(reader, "read answer file");
    expect(ch == '0', "Pentru cazul dat nu exista solutie");
  } else {
    words = scanSegmentation(reader, context);
  }
  expect(static_cast<int32_t>(words) <= static_cast<int32_t>(least),
         "Numarul de cuvinte nu e minim ");

  reader.close();
  stopOnFailure(reader, "close answer file");
}

}  // namespace segcheck
