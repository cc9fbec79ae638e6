# The checker's own sources: the four subsystems and the run's sequence
# above them (checker/), everything but main() and the tests. Read by the main build and by the fuzz build (fuzz/), each of
# which sets SEGCHECK_ROOT to the top of the tree first.
set(SEGCHECK_CORE_SOURCES
  src/checker/run_checker.cc
  src/run/command_line.cc
  src/run/file_stop.cc
  src/run/process_setup.cc
  src/run/rejection.cc
  src/run/run_end.cc
  src/run/verdict.cc
  src/textio/byte_display.cc
  src/textio/failure_text.cc
  src/textio/os_file.cc
  src/textio/text_reader.cc
  src/textio/text_writer.cc
  src/analysis/dictionary_marking.cc
  src/analysis/min_word_count.cc
  src/analysis/occurrence_marking.cc
  src/analysis/position_index.cc
  src/analysis/dictionary_search.cc
  src/analysis/two_letter_codes.cc
  src/analysis/instance_analysis.cc
  src/analysis/instance_reading.cc
  src/validation/answer_scanner.cc
  src/validation/matched_words.cc)
list(TRANSFORM SEGCHECK_CORE_SOURCES PREPEND ${SEGCHECK_ROOT}/)
