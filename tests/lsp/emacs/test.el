;;; test.el --- eglot against xaledit lsp in batch  -*- lexical-binding: t; -*-
;; Prints one line a check and "N passed, N failed"; exits non-zero on a failure.

(require 'package)
(add-to-list 'package-directory-list "/usr/share/emacs/site-lisp/elpa")
(package-initialize)
(require 'eglot)
(add-to-list 'load-path (getenv "XAL_MODE"))
(require 'xaledit-mode)
(setq xaledit-program (list (getenv "XALEDIT") "lsp"))
(setq eglot-sync-connect t eglot-autoshutdown t eglot-events-buffer-size 0)

(defvar xal-passed 0)
(defvar xal-failed 0)
(defun xal-check (name ok &optional detail)
  (if ok (progn (setq xal-passed (1+ xal-passed)) (princ (format "ok %s\n" name)))
    (setq xal-failed (1+ xal-failed))
    (princ (format "FAILED %s %S\n" name detail))))

(defun xal-wait (seconds test)
  (let ((deadline (+ (float-time) seconds)))
    (while (and (not (funcall test)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall test)))

;; What the server last published for each file: a list of (CODE . MESSAGE).
(defvar xal-published (make-hash-table :test 'equal))
(advice-add 'eglot-handle-notification :before
            (lambda (_server method &rest params)
              (when (eq method 'textDocument/publishDiagnostics)
                (puthash (file-truename (eglot--uri-to-path (plist-get params :uri)))
                         (mapcar (lambda (d) (cons (plist-get d :code) (plist-get d :message)))
                                 (plist-get params :diagnostics))
                         xal-published))))

(defun xal-published-for (file)
  (gethash (file-truename file) xal-published 'none))

(defun xal-visit (file)
  "Opens FILE as a designer would, with eglot managing it, and waits for its diagnostics."
  (remhash (file-truename file) xal-published)
  (let ((buffer (find-file file)))
    (with-current-buffer buffer
      (eglot-ensure)
      (run-hooks 'post-command-hook))
    (xal-wait 20 (lambda () (not (eq (xal-published-for file) 'none))))
    buffer))

(defun xal-send-changes ()
  "The idle timer that sends changes does not fire in batch: send them as it would."
  (run-hooks 'post-command-hook)
  (eglot--signal-textDocument/didChange))

(defun xal-codes (file)
  (let ((found (xal-published-for file)))
    (if (eq found 'none) found (mapcar #'car found))))

(defun xal-run-talk (game)
  (let ((talk (find-file (expand-file-name "talk.txt" game))))
    (with-current-buffer talk
      (xal-check "the talk table has its mode" (eq major-mode 'xal-talk-mode) major-mode)
      (xal-check "tabs stay tabs" indent-tabs-mode)
      (goto-char (point-max))
      (execute-kbd-macro (kbd "TAB"))
      (xal-check "TAB types a tab" (eq (char-before) ?\t) (char-before))
      (delete-char -1)
      (eglot-ensure)
      (run-hooks 'post-command-hook)
      (xal-check "eglot connects" (xal-wait 20 (lambda () (eglot-current-server))))
      ;; A misspelt keyword at the start of line 3, and on line 4 a character
      ;; that the character table does not define.
      (goto-char (point-min))
      (forward-line 2)
      (delete-char 5)
      (insert "HELO")
      (forward-line 1)
      (search-forward "ANOKI")
      (replace-match "WINGI" t t)
      (xal-send-changes)
      (xal-check "flymake shows the checker's warning at line 3, column 1"
                 (xal-wait 20 (lambda ()
                                (flymake-start)
                                (seq-find (lambda (d)
                                            (and (string-match-p "HELO" (flymake-diagnostic-text d))
                                                 (= (line-number-at-pos (flymake-diagnostic-beg d)) 3)
                                                 (= (save-excursion (goto-char (flymake-diagnostic-beg d)) (current-column)) 0)))
                                          (flymake-diagnostics))))
                 (mapcar #'flymake-diagnostic-text (flymake-diagnostics)))
      (xal-check "the character that no table defines is named"
                 (xal-wait 20 (lambda () (member "unknown-reference" (xal-codes buffer-file-name))))
                 (xal-published-for buffer-file-name))
      ;; The reference on line 2 leads to the character table.
      (goto-char (point-min))
      (forward-line 1)
      (search-forward "ALAQUA")
      (backward-char 2)
      (let ((xref-prompt-for-identifier nil))
        (call-interactively #'xref-find-definitions))
      (xal-check "the definition opens characters.txt at the character's row"
                 (and (string= (file-name-nondirectory (buffer-file-name)) "characters.txt")
                      (= (line-number-at-pos) 1))
                 (list (buffer-file-name) (line-number-at-pos)))
      (xal-check "the character table has its mode" (eq major-mode 'xal-character-mode) major-mode))
    talk))

;; Each table opened after the first is checked as its own kind: the example
;; tables are clean, so each has no diagnostic at all.
(defun xal-run-every-kind (game talk)
  (let ((characters (expand-file-name "characters.txt" game)))
    (xal-check "characters.txt is checked as the character table"
               (xal-wait 20 (lambda () (null (xal-codes characters))))
               (xal-published-for characters)))
  (dolist (name '("clues.txt" "commands.txt" "deaths.txt"))
    (let ((file (expand-file-name name game)))
      (xal-visit file)
      (xal-check (format "%s is checked as its own kind" name) (null (xal-codes file)) (xal-published-for file))))
  (let ((file (buffer-file-name talk)))
    (xal-check "talk.txt keeps its own warnings and the one across tables"
               (let ((codes (xal-codes file)))
                 (and (listp codes) (member "unknown-keyword" codes) (member "unknown-reference" codes)
                      (not (member "compile" codes))))
               (xal-published-for file))))

(defun xal-bytes (file)
  (with-temp-buffer
    (set-buffer-multibyte nil)
    (insert-file-contents-literally file)
    (buffer-string)))

(defun xal-write-bytes (file bytes)
  (make-directory (file-name-directory file) t)
  (let ((coding-system-for-write 'no-conversion))
    (with-temp-file file
      (set-buffer-multibyte nil)
      (insert bytes))))

;; Saving keeps every byte that was not edited: line 2 gets " Y" at its end.
(defun xal-run-saves (game)
  (dolist (case `(("a UTF-8 table with a byte order mark" "bom" "\357\273\277" "\n")
                  ("a table with CR LF line ends" "crlf" "" "\r\n")
                  ("a Windows-1252 table" "cp1252" "" "\n")))
    (pcase-let* ((`(,name ,folder ,start ,line-end) case)
                 (lines (list (if (string= folder "cp1252")
                                  "1\tCaf\351 au lait, \223poisoned\224 \227 no: just cold."
                                "1\tYou drink the port.")
                              "2\tThe cellar door swings shut."
                              "END OF FILE\t"))
                 (file (expand-file-name (concat folder "/deaths.txt") game)))
      (xal-write-bytes file (concat start (mapconcat #'identity lines line-end)))
      (with-current-buffer (find-file file)
        (goto-char (point-min))
        (forward-line 1)
        (end-of-line)
        (insert " Y")
        (save-buffer))
      (let ((expected (concat start (mapconcat #'identity
                                               (list (nth 0 lines) (concat (nth 1 lines) " Y") (nth 2 lines))
                                               line-end)))
            (saved (xal-bytes file)))
        (xal-check (format "%s is saved unchanged apart from the edited line" name)
                   (string= saved expected) (list saved expected))))))

(defun xal-run ()
  (let* ((game (getenv "XAL_GAME"))
         (talk (xal-run-talk game)))
    (xal-run-every-kind game talk)
    (xal-run-saves game)
    (dolist (buffer (buffer-list))
      (with-current-buffer buffer (set-buffer-modified-p nil)))
    (ignore-errors (eglot-shutdown (with-current-buffer talk (eglot-current-server))))))

(condition-case err (xal-run)
  (error (setq xal-failed (1+ xal-failed)) (princ (format "FAILED with an error: %S\n" err))))
(princ (format "%d passed, %d failed\n" xal-passed xal-failed))
(kill-emacs (if (> xal-failed 0) 1 0))
