# Bash completion for tessaro-convert: options, the values of the ones with a fixed set, and the
# picture files it reads.
_tessaro_convert() {
    local cur prev
    COMPREPLY=()
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"

    case "$prev" in
        -m|--mode)
            COMPREPLY=($(compgen -W "mono acgt ascii" -- "$cur"))
            return 0
            ;;
        -f|--format)
            COMPREPLY=($(compgen -W "html ansi text" -- "$cur"))
            return 0
            ;;
        --color)
            COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
            return 0
            ;;
        --ramp-kind)
            COMPREPLY=($(compgen -W "measured fitted letters" -- "$cur"))
            return 0
            ;;
        --cell-aspect)
            COMPREPLY=($(compgen -W "0.5 1" -- "$cur"))
            return 0
            ;;
        --type)
            COMPREPLY=($(compgen -W "png jpg jpeg bmp tif tiff ico emf wmf" -- "$cur"))
            return 0
            ;;
        -o|--output)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return 0
            ;;
        --memory-limit|--stdin-limit|--scan-limit|--cell-limit)
            COMPREPLY=($(compgen -W "64M 256M 512M 1G 2G 4G" -- "$cur"))
            return 0
            ;;
        -w|--width|-j|--jobs|--seed|--chars)
            return 0
            ;;
    esac

    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "-w --width -m --mode -f --format --color --cell-aspect
            --fit-terminal --ramp-kind --chars --invert -o --output --open --ramp --seed -j --jobs
            --type --memory-limit --stdin-limit --scan-limit --cell-limit -q --quiet --version -h --help" -- "$cur"))
        return 0
    fi

    # Folders to walk into, and files with one of the nine extensions in any letter case.
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    local dirs files
    dirs=($(compgen -d -- "$cur"))
    files=($(compgen -f -- "$cur" | grep -iE '\.(png|jpe?g|bmp|tiff?|ico|emf|wmf)$'))
    COMPREPLY=("${dirs[@]}" "${files[@]}")
}
complete -F _tessaro_convert tessaro-convert
