;;; xaledit-mode.el --- XalEdit game tables: major modes and eglot settings  -*- lexical-binding: t; -*-

;; Version: 1.0.0
;; Package-Requires: ((emacs "28.1"))
;; Keywords: languages, games

;;; Commentary:

;; One major mode per kind of table (characters, talk, clues, commands,
;; deaths), chosen by the tables' conventional file names.  Each keeps tabs
;; as tabs, shows them and trailing blanks, never trims or adds a line end,
;; keeps the bytes it does not edit (the coding system the file was read
;; with), and, with eglot, talks to `xaledit lsp' (each table's language id
;; is its own mode's name without "-mode": xal-talk, ...).
;;
;;   (add-to-list 'load-path "/usr/share/xaledit/editors/emacs")
;;   (require 'xaledit-mode)
;;   (add-hook 'xaledit-table-mode-hook #'eglot-ensure)   ; live checking

;;; Code:

(require 'whitespace)
(require 'subr-x)

(defgroup xaledit nil "The game's data tables." :group 'languages)

(defcustom xaledit-program '("xaledit" "lsp")
  "The language server's command line."
  :type '(repeat string))

(defconst xaledit--keywords
  '("ALAQUA" "AMALIYA" "ANOKI" "COMAN" "FIALA" "HANIA" "IMALA" "IOAKIM" "ISAK" "KAILA" "KALIL" "KAVERI"
    "LEILANI" "MERRIPEN" "QIANRU" "RUSHI" "SENWE" "TOTOK" "WINGI" "SHEROESHA"
    "GENINSULT" "GENCOMPLIAMENT" "HELLO" "GOODBYE" "ANSQUERY" "ANSEVIDENCEYES" "ANSEVIDENCENO"
    "CLUESLOCATION" "CLUESCHARACTER" "INIT" "GENFAILURE"
    "GO" "MOVE" "WALK" "LEAVE" "NORTH" "SOUTH" "EAST" "WEST" "PUT" "GRAB" "TAKE" "SWIPE" "LOOK" "EXAMINE"
    "SEE" "INSPECT" "CHECK" "VIEW" "HELP" "SAVE" "LOAD" "QUIT" "GREET" "HI" "INSULT" "TALK" "SPEAK" "ASK"
    "SHOW" "DONE" "REST" "WAIT"
    "PERPITEM" "PERPLOCA" "PERPVERBALSIGHT" "PERPVERBALSOUND" "FROMDEATHONPERP" "FROMDEATHATLOCA"
    "TYPEDEATHONPERP" "TYPEDEATHATLOCA")
  "The keywords the compilers know, in any letter case.")

(defconst xaledit--font-lock
  `(("^END OF FILE\t" . font-lock-preprocessor-face)
    (,(concat "\\(?:^\\|[\t,]\\)\\(" (regexp-opt xaledit--keywords) "\\)\\(?:[\t,]\\|$\\)") 1 font-lock-keyword-face)
    ("\\(?:^\\|[\t,]\\)\\([-+]?[0-9]+\\)\\(?:[\t,]\\|$\\)" 1 font-lock-constant-face)))

(define-derived-mode xaledit-table-mode text-mode "XalEdit"
  "A game table: tabs end fields, so they stay tabs and are shown."
  (setq-local indent-tabs-mode t)
  (setq-local tab-width 8)
  (setq-local require-final-newline nil)
  (setq-local mode-require-final-newline nil)
  (setq-local show-trailing-whitespace t)
  (setq-local delete-trailing-lines nil)
  (setq-local font-lock-defaults '(xaledit--font-lock t t))
  (setq-local whitespace-style '(face tabs tab-mark trailing))
  ;; The coding system stays the one the file was read with (a byte order
  ;; mark, CR LF line ends, Windows-1252 bytes): a save keeps every byte not edited.
  (whitespace-mode 1))

;; TAB types a tab: in a table it ends a field, it never indents.
(define-key xaledit-table-mode-map (kbd "TAB") #'self-insert-command)

(define-derived-mode xal-character-mode xaledit-table-mode "XalCharacter" "The character table.")
(define-derived-mode xal-talk-mode xaledit-table-mode "XalTalk" "The talk table.")
(define-derived-mode xal-clue-mode xaledit-table-mode "XalClue" "The clue table.")
(define-derived-mode xal-command-mode xaledit-table-mode "XalCommand" "The command table.")
(define-derived-mode xal-death-mode xaledit-table-mode "XalDeath" "The death table.")

;;;###autoload
(defun xaledit-table-coding (arguments)
  "The coding system a table is read with, for `file-coding-system-alist'.
ARGUMENTS are those of the file operation.  A table whose bytes are not valid
UTF-8 is Windows-1252 (as spreadsheets on Windows save it), not UTF-8 with raw
bytes that no language server message can carry; for any other, nil leaves the
choice (UTF-8, a byte order mark, the line ends) to Emacs."
  (let ((file (and (eq (car arguments) 'insert-file-contents) (stringp (cadr arguments)) (cadr arguments))))
    (when (and file
               (member (downcase (file-name-nondirectory file))
                       '("characters.txt" "talk.txt" "clues.txt" "commands.txt" "deaths.txt"))
               (file-readable-p file)
               (not (file-directory-p file)))
      (with-temp-buffer
        (set-buffer-multibyte nil)
        (insert-file-contents-literally file)
        (let ((text (decode-coding-region (point-min) (point-max) 'utf-8 t)))
          (when (string-match-p "[\x3fff80-\x3fffff]" text)
            'windows-1252))))))

;;;###autoload
(add-to-list 'file-coding-system-alist '("\\.[tT][xX][tT]\\'" . xaledit-table-coding))

;;;###autoload
(progn
  (add-to-list 'auto-mode-alist '("/characters\\.txt\\'" . xal-character-mode))
  (add-to-list 'auto-mode-alist '("/talk\\.txt\\'" . xal-talk-mode))
  (add-to-list 'auto-mode-alist '("/clues\\.txt\\'" . xal-clue-mode))
  (add-to-list 'auto-mode-alist '("/commands\\.txt\\'" . xal-command-mode))
  (add-to-list 'auto-mode-alist '("/deaths\\.txt\\'" . xal-death-mode)))

(defvar eglot-server-programs)

(defun xaledit--language-id ()
  "The language id of the current table's own mode: xal-talk for `xal-talk-mode'."
  (string-remove-suffix "-mode" (symbol-name major-mode)))

(defun xaledit--own-language-id (item)
  "ITEM, a TextDocumentItem, with the language id of the current table's mode.
One server checks every table of a folder, and eglot gives each document the
language id of the mode that started the server: each table says its own kind."
  (if (and (derived-mode-p 'xaledit-table-mode) (listp item) (plist-member item :languageId))
      (plist-put (copy-sequence item) :languageId (xaledit--language-id))
    item))

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs
               `((xal-character-mode xal-talk-mode xal-clue-mode xal-command-mode xal-death-mode)
                 . ,(lambda (&rest _) xaledit-program)))
  (when (fboundp 'eglot--TextDocumentItem)
    (advice-add 'eglot--TextDocumentItem :filter-return #'xaledit--own-language-id)))

(provide 'xaledit-mode)
;;; xaledit-mode.el ends here
