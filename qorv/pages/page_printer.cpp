/*
 * Gathers printer output in ps.printer_pending and sends it in one write once PRINTER_BUFFER_BYTES
 * have collected, or when a caller flushes, as page_read_key does before its key wait. A failed
 * write discards what was pending and sets printer_stopped; print_text and print_line then ignore
 * their text until resume_printing clears the flag.
 */
#include "qorv/pages/page_printer.hpp"

#include <algorithm>

#include "qorv/pages/page_lines.hpp"
#include "qorv/screen/bios_services.hpp"

namespace qorv {

namespace {

// printer_failure is kept when printing resumes, so finish_printing can still return it at exit.
// printer_notice asks the settings form to show the reason once.
void record_failure(ProgramState& ps, const platform::Failure& failure) {
  ps.printer_failure = ps.pc.printer().path() + ": " + failure.reason;
  ps.printer_reason = failure.reason;
  ps.printer_stopped = true;
  ps.printer_notice = true;
  ps.printer_pending.clear();
}

}  // namespace

void print_text(ProgramState& ps, std::string_view bytes) {
  if (ps.printer_stopped) return;
  ps.printer_pending.append(bytes);
  if (ps.printer_pending.size() >= PRINTER_BUFFER_BYTES) flush_printer(ps);
}

void print_line(ProgramState& ps, unsigned margin, std::string_view text, std::string_view end) {
  if (ps.printer_stopped) return;
  std::string& pending = ps.printer_pending;
  pending.push_back('\r');
  pending.append(margin, ' ');
  pending.append(text);
  pending.append(end);
  if (pending.size() >= PRINTER_BUFFER_BYTES) flush_printer(ps);
}

bool flush_printer(ProgramState& ps) {
  // Nothing pending counts as success. As a failure empties the buffer, the next key wait does not
  // report it again.
  if (ps.printer_pending.empty()) return true;
  if (const platform::Status sent = ps.pc.printer().write(ps.printer_pending); !sent) {
    record_failure(ps, sent.failure());
    return false;
  }
  ps.printer_pending.clear();
  return true;
}

platform::KeyCode page_read_key(ProgramState& ps) {
  if (!flush_printer(ps)) write_printer_failure(ps);
  return read_key(ps.pc);
}

void resume_printing(ProgramState& ps) {
  ps.printer_stopped = false;
}

void write_printer_failure(ProgramState& ps) {
  Window w = page_window(ps);
  if (!w) return;
  // Within the 74 columns of a DEC, OCT or ASC line, so that nothing of it
  // stays beside a line when the rows below the lines scroll up; the path
  // gives way to the reason.
  const std::string text = platform::printer_failure_line("PRINTER: ", ps.printer_reason,
                                                          ps.pc.printer().path(), PAGE_WIDTH - 2);
  wn_putsa(w, PRINTER_FAILURE_ROW, 0, text, ps.highlight_attr);
}

std::string finish_printing(ProgramState& ps) {
  flush_printer(ps);
  return ps.printer_failure;
}

}  // namespace qorv
